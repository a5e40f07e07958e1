// Which records a reader of the journal asked for.
#pragma once

#include "journal/JournalRecord.h"

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>

struct JournalQuery {
    std::optional<QDateTime> since; // records at or after this moment
    std::optional<std::string> pcs; // records of this PCS address only
};

bool MatchesJournalQuery(const JournalRecord& record, const JournalQuery& query);

// An RFC 3339 date-time with its offset, or a date, which means its start in UTC. Null for
// anything else.
std::optional<QDateTime> ParseJournalSince(std::string_view text);
