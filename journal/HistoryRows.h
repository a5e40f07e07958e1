// The service record as rows of cells for the window's history: every record newest first,
// or each PCS's latest firmware as `kestrel-cli journal --latest` gives it.
#pragma once

#include "journal/JournalLatest.h"
#include "journal/JournalRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Time, PCS, job, file, SHA-256, outcome, user, front end.
inline constexpr std::size_t kHistoryColumns = 8;
using HistoryRow = std::array<std::string, kHistoryColumns>;

// `records` oldest first, as they are read.
std::vector<HistoryRow> RecordRows(const std::vector<JournalRecord>& records,
                                   std::string_view pcsFilter);
// `lines` as JournalLatest gives them, in address order.
std::vector<HistoryRow> LatestRows(const std::vector<LatestFirmware>& lines,
                                   std::string_view pcsFilter);

// A whole address matches itself alone, so that 127.0.0.3 does not show 127.0.0.30; a part
// typed so far matches the addresses it starts; blank matches all.
bool PcsFilterMatches(const std::string& pcs, std::string_view filter);

// One line per row, the headings first, cells between tabs: what a spreadsheet pastes.
std::string TabSeparated(const HistoryRow& headings, const std::vector<HistoryRow>& rows);
