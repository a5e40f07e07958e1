// kestrel-cli check: whether an update could start on each PCS in turn.
#pragma once

#include "cli/CliRequest.h"
#include "cli/EventOutput.h"

int RunCheckCommand(const CliRequest& request, EventOutput& output);
