// `kestrel-cli journal` over files written in the test: order, damaged lines and filters.
#include "cli/JournalCommand.h"
#include "JournalFolder.h"
#include "SampleRecords.h"
#include "TableOf.h"
#include "journal/JournalFiles.h"
#include "journal/JournalLine.h"
#include "journal/JournalPath.h"
#include "journal/JournalWriter.h"
#include "journal/LatestFirmwareLine.h"
#include "journal/LatestFirmwareTable.h"
#include "res/ExitStatus.h"

#include <cstdio>
#include <fstream>

namespace {

// What a run printed on one stream.
class Captured {
public:
    Captured() : m_stream(::open_memstream(&m_buffer, &m_size)) {}
    ~Captured() {
        // Closing comes first because it still writes to the buffer. The buffer of open_memstream
        // belongs to the caller and is freed only after that.
        std::fclose(m_stream);
        std::free(m_buffer);
    }
    // A copy would close the same stream and free the same buffer a second time.
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    std::FILE* Stream() const { return m_stream; }
    std::string Text() const {
        // The buffer and its size are up to date only after a flush or a close; without it the
        // text could lack the latest output.
        std::fflush(m_stream);
        return std::string(m_buffer, m_size);
    }

private:
    // The buffer and size stand before the stream because members are initialised in this order;
    // after it, their initialisers could wipe what open_memstream had stored.
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_stream;
};

struct Printed {
    int status;
    std::string out;
    std::string err;
};

// Runs the command inside the test process, with a stream in memory for each output. Both texts
// are copied out before the streams close on return.
Printed RunJournal(const JournalQuery& query, bool json, bool latest = false) {
    const Captured out;
    const Captured err;
    const int status =
        RunJournalCommand({JournalFilePath(), query, json, latest}, out.Stream(), err.Stream());
    return {status, out.Text(), err.Text()};
}

const JournalRecord kOldest = FirmwareRecord("127.0.0.2", UtcTime("2026-12-15T10:00:00.000Z"));
// One millisecond before the midnight at which the newest record starts, so a date filter that is
// off by the least step shows. It is also the only batch run among the three.
const JournalRecord kMiddle = BatchRecord("127.0.0.3", UtcTime("2026-12-16T23:59:59.999Z"));
const JournalRecord kNewest = FirmwareRecord("127.0.0.3", UtcTime("2026-12-17T00:00:00.000Z"));

// With its line end, the same text serves as file content and as the expected JSON output.
std::string Line(const JournalRecord& record) {
    return FormatJournalLine(record) + '\n';
}

class JournalCommand : public JournalFolder {
protected:
    // The oldest record has moved to the older file already.
    void SetUp() override {
        JournalFolder::SetUp();
        // An ofstream creates the file but not the folders above it.
        std::filesystem::create_directories(std::filesystem::path(JournalFilePath()).parent_path());
        std::ofstream(OlderJournalFilePath(JournalFilePath())) << Line(kOldest);
        std::ofstream(JournalFilePath()) << Line(kMiddle) << Line(kNewest);
    }
};

TEST_F(JournalCommand, TheOlderFileComesFirstAndTheNewestRecordLast) {
    const Printed run = RunJournal({}, false);
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, TableOf({kOldest, kMiddle, kNewest}));
}

TEST_F(JournalCommand, ADamagedLineIsNamedAndTheOthersStillShow) {
    // Opening the stream anew empties the file, so the newer file now holds exactly these three
    // lines; the older one stays as set up.
    std::ofstream(JournalFilePath()) << Line(kMiddle) << "{\"time\":\"2026-12-17T00:0\n"
                                     << Line(kNewest);
    const Printed run = RunJournal({}, true);
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.out, Line(kOldest) + Line(kMiddle) + Line(kNewest));
    // Lines are counted from 1 within each file: over both files the damaged one would be the
    // third.
    EXPECT_TRUE(
        run.err.starts_with("kestrel-cli: " + JournalFilePath() + ":2: damaged record skipped: "))
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// The rest of a record cut short (a full disk) stands on a line of its own before the next.
TEST_F(JournalCommand, TheFragmentOfARecordCutShortIsSkippedAndTheNextRecordRead) {
    // Thirty characters cut off the line end as well, so the file stops in the middle of a line.
    std::ofstream(JournalFilePath()) << Line(kMiddle) << Line(kNewest).substr(0, 30);
    // The writer has to end the fragment's line first; joined to it, this record would be lost as
    // damaged too.
    ASSERT_TRUE(JournalWriter().Append(kNewest).written);
    const Printed run = RunJournal({}, true);
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.out, Line(kOldest) + Line(kMiddle) + Line(kNewest));
    EXPECT_TRUE(
        run.err.starts_with("kestrel-cli: " + JournalFilePath() + ":2: damaged record skipped: "))
        << run.err;
}

// A line is read in pieces up to a bound: one longer than that is named and passed over, and
// the lines after it still read.
TEST_F(JournalCommand, ALineLongerThanTheBoundIsSkippedAndTheLinesAfterItRead) {
    JournalRecord huge = kMiddle;
    // The message alone is as long as the bound, so the line with its other fields is surely
    // longer.
    huge.message = std::string(JournalFiles::kLongestLine, 'x');
    std::ofstream(JournalFilePath()) << Line(kMiddle) << Line(huge) << Line(kNewest);
    for (const bool json : {true, false}) {
        const Printed run = RunJournal({}, json);
        EXPECT_EQ(run.status, kExitDone);
        EXPECT_EQ(run.out, json ? Line(kOldest) + Line(kMiddle) + Line(kNewest)
                                : TableOf({kOldest, kMiddle, kNewest}));
        // Compared whole: a line read in several pieces must give one message, not one for each
        // piece.
        EXPECT_EQ(run.err, "kestrel-cli: " + JournalFilePath() +
                               ":2: damaged record skipped: longer than " +
                               std::to_string(JournalFiles::kLongestLine) + " bytes\n");
    }
}

// The reader follows no link that the writer would refuse, and says why in the writer's words.
TEST_F(JournalCommand, AJournalPathThatIsASymlinkIsRefusedAsTheWriterRefusesIt) {
    const std::filesystem::path elsewhere = Folder() / "elsewhere.jsonl";
    // The records stay intact behind the link, so the link alone is the cause of the refusal.
    std::filesystem::rename(JournalFilePath(), elsewhere);
    std::filesystem::create_symlink(elsewhere, JournalFilePath());
    // The writer's own reason is the expected text, so the two wordings cannot drift apart
    // unnoticed.
    const std::string refusal = JournalWriter().Append(kNewest).reason;
    ASSERT_FALSE(refusal.empty());
    const Printed run = RunJournal({}, true);
    EXPECT_EQ(run.status, kExitFailed);
    // The refused file does not hold back the older one, whose record is still printed although
    // the status is a failure.
    EXPECT_EQ(run.out, Line(kOldest));
    EXPECT_EQ(run.err, "kestrel-cli: " + refusal + "\n");
}

TEST_F(JournalCommand, SinceAndPcsPassOnTheMatchingLines) {
    struct Case {
        const char* name;
        JournalQuery query;
        std::string lines;
    };
    // The bound is inclusive: from 2026-12-17 on, the record at 00:00:00.000 passes and the one at
    // 23:59:59.999 the day before does not. In the last case, midnight at +01:00 is 23:00 UTC on
    // the 15th, still later than the oldest record's 10:00, so nothing is left.
    const Case cases[] = {
        {"no filter", {}, Line(kOldest) + Line(kMiddle) + Line(kNewest)},
        {"since a date",
         {ParseJournalSince("2026-12-16"), std::nullopt},
         Line(kMiddle) + Line(kNewest)},
        {"since the next day's start",
         {ParseJournalSince("2026-12-17"), std::nullopt},
         Line(kNewest)},
        {"one PCS", {std::nullopt, "127.0.0.3"}, Line(kMiddle) + Line(kNewest)},
        {"the other PCS", {std::nullopt, "127.0.0.2"}, Line(kOldest)},
        {"a PCS never served", {std::nullopt, "127.0.0.9"}, ""},
        {"both", {ParseJournalSince("2026-12-16T00:00:00+01:00"), "127.0.0.2"}, ""},
    };
    for (const Case& c : cases) {
        const Printed run = RunJournal(c.query, true);
        EXPECT_EQ(run.status, kExitDone) << c.name;
        EXPECT_EQ(run.out, c.lines) << c.name;
    }
}

TEST_F(JournalCommand, NoJournalYetShowsAnEmptyTable) {
    std::filesystem::remove(JournalFilePath());
    // With both files gone the command still succeeds: a missing journal counts as an empty one,
    // not as a failure.
    std::filesystem::remove(OlderJournalFilePath(JournalFilePath()));
    const Printed run = RunJournal({}, false);
    EXPECT_EQ(run.status, kExitDone);
    EXPECT_EQ(run.out, TableOf({}));
    EXPECT_EQ(run.err, "");
}

TEST_F(JournalCommand, AFileThatCannotBeReadIsNamedAndTheRestShown) {
    std::filesystem::remove(JournalFilePath());
    // A folder in the file's place cannot be read as a file whatever rights the test runs with.
    std::filesystem::create_directory(JournalFilePath());
    const Printed run = RunJournal({}, true);
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, Line(kOldest));
    EXPECT_EQ(run.err, "kestrel-cli: " + JournalFilePath() + " is not a regular file\n");
}

// Across both files and past a damaged line: the older file's delivery stands, the failure in
// the newer file shows beside it, and the batch run is no firmware.
TEST_F(JournalCommand, LatestGivesEachPcsItsLastFirmwareFromBothFilesPastDamage) {
    // Eight hours after the newest record, and for the PCS whose only delivery lies in the older
    // file, so the answer for it needs both files.
    JournalRecord failed = FirmwareRecord("127.0.0.2", UtcTime("2026-12-17T08:00:00.000Z"));
    failed.bytesAcknowledged = 1000;
    failed.outcome = "failed";
    std::ofstream(JournalFilePath()) << Line(kMiddle) << "{\"time\":\n"
                                     << Line(kNewest) << Line(failed);
    // The delivery comes second and the later failed attempt third. The other PCS has nothing
    // after its delivery, and its batch run must not appear.
    const LatestFirmware two{"127.0.0.2", kOldest, failed};
    const LatestFirmware three{"127.0.0.3", kNewest, {}};
    struct Case {
        const char* name;
        JournalQuery query;
        bool json;
        std::string out;
    };
    const Case cases[] = {
        {"table", {}, false, LatestFirmwareTable({two, three})},
        {"json",
         {},
         true,
         FormatLatestFirmwareLine(two) + '\n' + FormatLatestFirmwareLine(three) + '\n'},
        {"one PCS", {.pcs = "127.0.0.3"}, true, FormatLatestFirmwareLine(three) + '\n'},
        {"delivered since",
         {.since = ParseJournalSince("2026-12-16")},
         false,
         LatestFirmwareTable({three})},
    };
    for (const Case& c : cases) {
        const Printed run = RunJournal(c.query, c.json, true);
        EXPECT_EQ(run.status, kExitDone) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        // The damaged line is reported in each case, as its PCS and time cannot be matched against
        // a filter.
        EXPECT_TRUE(run.err.starts_with("kestrel-cli: " + JournalFilePath() +
                                        ":2: damaged record skipped: "))
            << c.name << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << run.err;
    }
}

// The lines carry each record whole, as the journal holds it.
TEST(LatestFirmwareLine, HoldsThePcsAndEachRecordAsItsJournalLineHoldsIt) {
    const JournalRecord delivered = kOldest;
    const LatestFirmware latest{"127.0.0.2", delivered, kNewest};
    const std::string line = FormatLatestFirmwareLine(latest);
    EXPECT_EQ(line, "{\"delivered\":" + FormatJournalLine(delivered) +
                        ",\"later\":" + FormatJournalLine(kNewest) + ",\"pcs\":\"127.0.0.2\"}");
    // A record that is absent leaves out its key altogether instead of giving an empty value.
    EXPECT_EQ(FormatLatestFirmwareLine({"127.0.0.9", {}, {}}), "{\"pcs\":\"127.0.0.9\"}");
}

} // namespace
