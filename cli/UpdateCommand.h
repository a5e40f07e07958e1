// kestrel-cli update: the access handshake, the PCS's connection back and the firmware stream.
#pragma once

#include "cli/CliRequest.h"
#include "cli/EventOutput.h"

int RunUpdateCommand(const CliRequest& request, EventOutput& output);
