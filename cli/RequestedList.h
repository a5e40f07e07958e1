// The register list a write names: a file, or "-" for standard input, read whole at once so
// that a script can pipe the list in and every pair is checked before the first connection.
#pragma once

#include "modbus/RegisterList.h"

#include <string>

inline constexpr const char* kStandardInput = "-";

using LoadedList = std::variant<RegisterList, BatchRunOutcome>;

// Read before the stop signals are caught, so that Ctrl+C still ends a list typed at a
// terminal.
LoadedList LoadRequestedList(const std::string& file);
// The list as a line names it: "standard input" for "-".
std::string RequestedListName(const std::string& file);
