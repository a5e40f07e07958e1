// The service record as a table for a terminal: one row per record, in the order given.
#pragma once

#include "journal/JournalRecord.h"

#include <string>
#include <vector>

// A header row, then the records; columns are as wide as their widest cell. Control
// characters in a cell become '?', so that a file name cannot drive the terminal.
std::string FormatJournalTable(const std::vector<JournalRecord>& records);
