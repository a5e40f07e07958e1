// kestrel-cli write: the batch run on each PCS in turn.
#pragma once

#include "cli/CliRequest.h"
#include "cli/EventOutput.h"

int RunWriteCommand(const CliRequest& request, EventOutput& output);
