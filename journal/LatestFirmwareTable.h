// Each PCS's latest firmware as a table for a terminal: what it took last, who sent it from
// where, whether it came back, and what was tried on it since.
#pragma once

#include "journal/JournalLatest.h"
#include "journal/TextColumns.h"

#include <string>
#include <vector>

std::string LatestFirmwareTable(const std::vector<LatestFirmware>& lines);

// "failed 2026-12-18T09:00:00Z pcs-fw-2.4.bin": an attempt after the firmware delivered;
// empty when there was none.
std::string LaterAttemptText(const LatestFirmware& latest);
