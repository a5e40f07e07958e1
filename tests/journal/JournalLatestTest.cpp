// Which firmware each PCS has by the service record: the last file it took whole, what was
// tried on it since, and the filters that ask which PCS has a file.
#include "journal/JournalLatest.h"
#include "SampleRecords.h"
#include "journal/LatestFirmwareTable.h"

#include <gtest/gtest.h>

namespace {

const std::string kOldDigest = std::string(64, 'a');
// 8 + 56 digits make the 64 of a SHA-256 in hex; the distinct start lets the filter test ask for
// this file by its first eight digits.
const std::string kNewDigest = "7edcf761" + std::string(56, 'b');

// Changes only the file on top of FirmwareRecord's values, so outcome and byte counts stay as that
// sample sets them. The helpers below start from this and override what makes them an unsuccessful
// attempt.
JournalRecord Delivered(const std::string& pcs, const char* time, const std::string& file,
                        const std::string& digest) {
    JournalRecord record = FirmwareRecord(pcs, UtcTime(time));
    record.fileName = file;
    record.fileSha256 = digest;
    return record;
}

// The acknowledged count is what separates this from a delivery: the callers pass 0, 1000 or 5000,
// short of the sample's file size, so the file was not taken whole.
JournalRecord Failed(const std::string& pcs, const char* time, std::int64_t acknowledged) {
    JournalRecord record = Delivered(pcs, time, "pcs-fw-2.4.bin", kNewDigest);
    record.bytesAcknowledged = acknowledged;
    record.outcome = "failed";
    record.message = "Connection down!";
    return record;
}

// Differs from Failed in the outcome alone; the message is carried over.
JournalRecord Stopped(const std::string& pcs, const char* time) {
    JournalRecord record = Failed(pcs, time, 1000);
    record.outcome = "stopped";
    return record;
}

// Took the file, then did not answer again within the wait-back: it has the file all the same.
JournalRecord NotBack(const std::string& pcs, const char* time) {
    JournalRecord record = Delivered(pcs, time, "pcs-fw-2.4.bin", kNewDigest);
    // The outcome is failed just as in Failed, but bytesAcknowledged keeps the sample's full
    // count. The expected lines treat this as a delivery, so the outcome alone cannot decide
    // whether a PCS has the file.
    record.outcome = "failed";
    record.back = JournalBack{std::nullopt, "not back in time"};
    return record;
}

const JournalRecord kFirst =
    Delivered("127.0.0.2", "2026-12-01T08:00:00.000Z", "pcs-fw-2.3.bin", kOldDigest);
const JournalRecord kSecond =
    Delivered("127.0.0.2", "2026-12-10T08:00:00.000Z", "pcs-fw-2.4.bin", kNewDigest);
const JournalRecord kOther =
    Delivered("127.0.0.10", "2026-12-02T08:00:00.000Z", "pcs-fw-2.3.bin", kOldDigest);
// Same PCS as kOther, nine days later: delivery on Dec 2, failure on Dec 11.
const JournalRecord kFailedLater = Failed("127.0.0.10", "2026-12-11T08:00:00.000Z", 5000);
const JournalRecord kRefused = Failed("127.0.0.9", "2026-12-11T09:00:00.000Z", 0);
const JournalRecord kBatch = BatchRecord("127.0.0.2", UtcTime("2026-12-12T08:00:00.000Z"));

struct Case {
    const char* name;
    std::vector<JournalRecord> records; // as read, oldest first
    // The expected result, each line as address, last delivery and later attempt; an empty {}
    // means there is none.
    std::vector<LatestFirmware> lines;
};

TEST(JournalLatest, EachPcsHasTheLastFirmwareItTookWholeAndWhatWasTriedSince) {
    const JournalRecord stopped = Stopped("127.0.0.2", "2026-12-11T08:00:00.000Z");
    const JournalRecord notBack = NotBack("127.0.0.2", "2026-12-11T08:00:00.000Z");
    // kOther and kFailedLater appear in both orders: with the delivery first the failure stays as
    // a later attempt, with the failure first it is cleared, though its time is the later one. So
    // the order of adding counts, not the recorded time.
    const Case cases[] = {
        {"no records", {}, {}},
        {"one update", {kFirst}, {{"127.0.0.2", kFirst, {}}}},
        {"a newer update replaces the older", {kFirst, kSecond}, {{"127.0.0.2", kSecond, {}}}},
        {"a failure after a delivery leaves the delivery and shows the failure",
         {kOther, kFailedLater},
         {{"127.0.0.10", kOther, kFailedLater}}},
        {"a delivery after a failure clears it",
         {kFailedLater, kOther},
         {{"127.0.0.10", kOther, {}}}},
        {"a stopped transfer is a later attempt",
         {kFirst, stopped},
         {{"127.0.0.2", kFirst, stopped}}},
        {"a file taken whole counts though the PCS was not back in time",
         {kFirst, notBack},
         {{"127.0.0.2", notBack, {}}}},
        {"a PCS never delivered shows its last attempt", {kRefused}, {{"127.0.0.9", {}, kRefused}}},
        {"batch runs say nothing about firmware", {kFirst, kBatch}, {{"127.0.0.2", kFirst, {}}}},
        {"a PCS with batch runs alone has no line", {kBatch}, {}},
        {"PCS in address order, not text order",
         {kOther, kRefused, kFirst},
         {{"127.0.0.2", kFirst, {}}, {"127.0.0.9", {}, kRefused}, {"127.0.0.10", kOther, {}}}},
    };
    for (const Case& c : cases) {
        JournalLatest latest;
        for (const JournalRecord& record : c.records)
            latest.Add(record);
        EXPECT_EQ(latest.Lines(), c.lines) << c.name;
    }
}

TEST(JournalLatest, FiltersAskWhichPcsHasAFileNow) {
    JournalLatest latest;
    for (const JournalRecord& record : {kFirst, kOther, kSecond, kFailedLater, kRefused})
        latest.Add(record);
    const LatestFirmware first{"127.0.0.2", kSecond, {}};
    const LatestFirmware other{"127.0.0.10", kOther, kFailedLater};
    const LatestFirmware refused{"127.0.0.9", {}, kRefused};
    struct QueryCase {
        const char* name;
        JournalQuery query;
        std::vector<LatestFirmware> lines;
    };
    const QueryCase cases[] = {
        {"the old digest: only the PCS that still runs it", {.sha256Prefix = kOldDigest}, {other}},
        {"the new digest's first eight digits", {.sha256Prefix = "7edcf761"}, {first}},
        {"the old file by name", {.fileName = "pcs-fw-2.3.bin"}, {other}},
        {"a file tried but never delivered", {.fileName = "pcs-fw-2.5.bin"}, {}},
        {"digest and name of different files",
         {.sha256Prefix = "7edcf761", .fileName = "pcs-fw-2.3.bin"},
         {}},
        {"one PCS", {.pcs = "127.0.0.9"}, {refused}},
        {"delivered since a date",
         {.since = UtcTime("2026-12-05T00:00:00.000Z")},
         {first, refused}},
    };
    for (const QueryCase& c : cases)
        EXPECT_EQ(latest.Lines(c.query), c.lines) << c.name;
}

TEST(JournalLatest, TheTableSaysWhatEachPcsTookWhoSentItAndWhatFailedSince) {
    JournalRecord back = kSecond;
    back.back = JournalBack{12.0, "back after 12 s"};
    const std::string table = LatestFirmwareTable({{"127.0.0.2", back, {}},
                                                   {"127.0.0.9", {}, kRefused},
                                                   {"127.0.0.10", kOther, kFailedLater}});
    // The digest column is 64 wide: its 7-letter heading takes 57 spaces of padding plus 2 between
    // columns, hence 59, and a lone dash takes 63 before the separate pair of spaces. The last
    // column gets no padding, so no line ends in spaces.
    EXPECT_EQ(table, "PCS         TIME                  FIRMWARE        SHA-256" +
                         std::string(59, ' ') +
                         "USER      FRONT END    BACK             SINCE THEN\n"
                         "127.0.0.2   2026-12-10T08:00:00Z  pcs-fw-2.4.bin  " +
                         kNewDigest +
                         "  engineer  kestrel-cli  back after 12 s  -\n"
                         "127.0.0.9   -                     -               -" +
                         std::string(63, ' ') +
                         "  -         -            -                failed 2026-12-11T09:00:00Z "
                         "pcs-fw-2.4.bin\n"
                         "127.0.0.10  2026-12-02T08:00:00Z  pcs-fw-2.3.bin  " +
                         kOldDigest +
                         "  engineer  kestrel-cli  -                failed 2026-12-11T08:00:00Z "
                         "pcs-fw-2.4.bin\n")
        << table;
}

} // namespace
