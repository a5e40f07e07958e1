// The command line's help: the whole of it, or one command's.
#pragma once

#include "cli/CliRequest.h"

#include <optional>
#include <string>

std::string CliHelpText(std::optional<CliCommand> topic);
