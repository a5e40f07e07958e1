// A PCS's latest firmware as one compact JSON line: {"pcs":…,"delivered":{…},"later":{…}},
// each record as the journal holds it, and left out when there is none.
#pragma once

#include "journal/JournalLatest.h"

#include <string>

// Without the line's end.
std::string FormatLatestFirmwareLine(const LatestFirmware& latest);
