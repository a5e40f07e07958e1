// What the service record says each PCS runs: the last firmware it took whole, and what was
// tried on it after that. Fed the records as they are read, oldest first.
#pragma once

#include "journal/JournalQuery.h"
#include "journal/JournalRecord.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct LatestFirmware {
    std::string pcs;
    // The last firmware the PCS acknowledged to its last byte: what it runs once restarted.
    std::optional<JournalRecord> delivered;
    // The last firmware record after that one: an update that was refused, failed or stopped.
    std::optional<JournalRecord> laterAttempt;

    bool operator==(const LatestFirmware&) const = default;
};

// A firmware record whose file the PCS acknowledged whole, whether or not it came back after.
bool IsDeliveredFirmware(const JournalRecord& record);

// The filters ask about the firmware delivered: --sha256 and --firmware which PCS has that
// file, --since which got its firmware since then. A PCS that never took a file whole is
// matched by its last attempt, and never by a file.
bool MatchesJournalQuery(const LatestFirmware& latest, const JournalQuery& query);

class JournalLatest {
public:
    // Batch runs say nothing about the firmware and are passed over.
    void Add(const JournalRecord& record);
    // One per PCS with a firmware record, in address order.
    std::vector<LatestFirmware> Lines(const JournalQuery& query = {}) const;

private:
    std::map<std::string, LatestFirmware> m_latest;
};
