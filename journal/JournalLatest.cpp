/*
 * Folds firmware records into one entry per PCS, holding its last full delivery and the last
 * attempt after it. Add relies on being fed oldest first, as it compares no times. Lines filters
 * the entries and sorts the copies it returns.
 */
#include "journal/JournalLatest.h"

#include <algorithm>
#include <arpa/inet.h>
#include <tuple>

namespace {

// Addresses in numeric order; text that is no address after them, in text order.
auto OrderKey(const std::string& pcs) {
    in_addr address{};
    const bool dotted = ::inet_pton(AF_INET, pcs.c_str(), &address) == 1;
    return std::make_tuple(!dotted, dotted ? ntohl(address.s_addr) : 0u, pcs);
}

} // namespace

bool IsDeliveredFirmware(const JournalRecord& record) {
    // An empty file would otherwise count as delivered, with 0 of 0 bytes acknowledged.
    return record.job == JournalJob::Firmware && record.fileBytes > 0 &&
           record.bytesAcknowledged == record.fileBytes;
}

bool MatchesJournalQuery(const LatestFirmware& latest, const JournalQuery& query) {
    if (latest.delivered)
        return MatchesJournalQuery(*latest.delivered, query);
    const bool asksForAFile = query.sha256Prefix || query.fileName;
    return !asksForAFile && latest.laterAttempt && MatchesJournalQuery(*latest.laterAttempt, query);
}

void JournalLatest::Add(const JournalRecord& record) {
    if (record.job != JournalJob::Firmware)
        return;
    LatestFirmware& latest = m_latest[record.pcsAddress];
    latest.pcs = record.pcsAddress;
    if (IsDeliveredFirmware(record)) {
        latest.delivered = record;
        // An attempt older than this delivery no longer matters; keeping it would show it as a
        // later one.
        latest.laterAttempt.reset();
    } else {
        latest.laterAttempt = record;
    }
}

std::vector<LatestFirmware> JournalLatest::Lines(const JournalQuery& query) const {
    std::vector<LatestFirmware> lines;
    for (const auto& [pcs, latest] : m_latest)
        if (MatchesJournalQuery(latest, query))
            lines.push_back(latest);
    std::sort(lines.begin(), lines.end(), [](const LatestFirmware& a, const LatestFirmware& b) {
        return OrderKey(a.pcs) < OrderKey(b.pcs);
    });
    return lines;
}
