// What is checked before the first connection: the file the command is to read, so that a
// mistyped name ends the run at once and names the file, not after a round of PCS.
#pragma once

#include "cli/CliArguments.h"

#include <optional>

std::optional<UsageError> CheckRequestFiles(const CliRequest& request);
// --pause asks on the terminal standard input is: without one nobody could answer.
std::optional<UsageError> CheckPauseTerminal(const CliRequest& request);
