// Which records a reader of the journal asked for.
#pragma once

#include "journal/JournalRecord.h"

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>

struct JournalQuery {
    // Each set to none, so that a query names only the filters it sets.
    std::optional<QDateTime> since = std::nullopt; // records at or after this moment
    std::optional<std::string> pcs = std::nullopt; // records of this PCS address only
    // Records of a file whose SHA-256 starts with these lower-case hex digits.
    std::optional<std::string> sha256Prefix = std::nullopt;
    // Records of a file of this name, without its folder.
    std::optional<std::string> fileName = std::nullopt;
};

bool MatchesJournalQuery(const JournalRecord& record, const JournalQuery& query);

// An RFC 3339 date-time with its offset, or a date, which means its start in UTC. Null for
// anything else.
std::optional<QDateTime> ParseJournalSince(std::string_view text);

// The shortest start of a digest that names one file among a site's few.
inline constexpr std::size_t kShortestSha256Prefix = 8;

// From kShortestSha256Prefix to 64 hex digits in either case, as lower case; null otherwise.
std::optional<std::string> ParseSha256Prefix(std::string_view text);
