// What is checked before the first connection: the file the command is to read, so that a
// mistyped name ends the run at once and names the file, not after a round of PCS.
#pragma once

#include "cli/CliArguments.h"

#include <optional>

std::optional<UsageError> CheckRequestFiles(const CliRequest& request);

// Options that are parsed but not yet carried out by the commands. Each is refused rather
// than ignored: ignored, --dry-run would write.
std::optional<UsageError> RefuseOptionsNotYetCarriedOut(const CliRequest& request);
