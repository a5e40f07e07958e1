// Writing the journal: private files, whole lines from writers at once, the older file, and
// paths that are refused.
#include "journal/JournalWriter.h"
#include "JournalFolder.h"
#include "SampleRecords.h"
#include "journal/JournalLine.h"

#include <QDir>
#include <algorithm>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QDateTime kTime = UtcTime("2026-12-17T11:17:40.123Z");

// Record `number` of `writer`, padded so that lines differ in length and span many pages.
JournalRecord NumberedRecord(int writer, int number) {
    JournalRecord record = FirmwareRecord("127.0.0." + std::to_string(writer), kTime);
    record.bytesAcknowledged = number;
    record.message = std::string(static_cast<std::size_t>(number % 7) * 900, 'x');
    return record;
}

// Each writer appends its records in order, on its own thread with its own descriptors.
void WriteAtOnce(const JournalWriter& journal, int writers, int records) {
    std::vector<std::thread> threads;
    for (int writer = 1; writer <= writers; ++writer)
        threads.emplace_back([&journal, writer, records] {
            for (int number = 0; number < records; ++number)
                EXPECT_TRUE(journal.Append(NumberedRecord(writer, number)).written);
        });
    for (std::thread& thread : threads)
        thread.join();
}

// The numbers of each writer's records in the file; every line must be a whole record.
std::map<std::string, std::vector<std::int64_t>>
NumbersByWriter(const std::filesystem::path& path) {
    std::map<std::string, std::vector<std::int64_t>> numbers;
    for (const std::string& line : FileLines(path)) {
        const ParsedJournalLine parsed = ParseJournalLine(line);
        EXPECT_TRUE(parsed.record) << path << ": " << parsed.damage << ": " << line.substr(0, 80);
        if (parsed.record)
            numbers[parsed.record->pcsAddress].push_back(parsed.record->bytesAcknowledged);
    }
    return numbers;
}

bool Ascending(const std::vector<std::int64_t>& numbers) {
    return std::is_sorted(numbers.begin(), numbers.end()) &&
           std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

using JournalWriting = JournalFolder;

TEST_F(JournalWriting, MakesAPrivateFileInPrivateFoldersUnderTheStateFolder) {
    ::setenv("XDG_STATE_HOME", (Folder() / "state" / "deeper").c_str(), 1);
    const JournalWriter journal;
    ASSERT_TRUE(journal.Append(FirmwareRecord("127.0.0.2", kTime)).written);
    EXPECT_EQ(journal.Path(), Folder() / "state/deeper/Kestrel/journal.jsonl");
    EXPECT_EQ(ModeOf(journal.Path()), 0600u);
    for (const char* folder : {"state", "state/deeper", "state/deeper/Kestrel"})
        EXPECT_EQ(ModeOf(Folder() / folder), 0700u) << folder;
    EXPECT_EQ(FileText(journal.Path()),
              FormatJournalLine(FirmwareRecord("127.0.0.2", kTime)) + '\n');
}

TEST_F(JournalWriting, WithoutAStateFolderTheJournalIsUnderHome) {
    for (const char* unusable : {"", "relative/state"}) {
        ::setenv("XDG_STATE_HOME", unusable, 1);
        EXPECT_EQ(JournalFilePath(),
                  QDir::homePath().toStdString() + "/.local/state/Kestrel/journal.jsonl")
            << unusable;
    }
}

TEST_F(JournalWriting, WritersAtOnceLeaveOnlyWholeLinesAndEveryRecord) {
    constexpr int kWriters = 4;
    constexpr int kRecords = 400;
    const JournalWriter journal;
    WriteAtOnce(journal, kWriters, kRecords);
    const auto numbers = NumbersByWriter(journal.Path());
    ASSERT_EQ(numbers.size(), std::size_t{kWriters});
    for (const auto& [writer, written] : numbers) {
        EXPECT_EQ(written.size(), std::size_t{kRecords}) << writer;
        EXPECT_TRUE(Ascending(written)) << writer;
    }
}

TEST_F(JournalWriting, AFullFileBecomesTheOlderOneBeforeTheNextLine) {
    const std::string line = FormatJournalLine(NumberedRecord(1, 0)) + '\n';
    const JournalWriter journal(JournalFilePath(), static_cast<std::int64_t>(3 * line.size()));
    for (int number = 0; number < 7; ++number)
        ASSERT_TRUE(journal.Append(NumberedRecord(1, number * 7)).written);
    const std::string older = OlderJournalFilePath(journal.Path());
    EXPECT_EQ(NumbersByWriter(older)["127.0.0.1"], (std::vector<std::int64_t>{21, 28, 35}));
    EXPECT_EQ(NumbersByWriter(journal.Path())["127.0.0.1"], (std::vector<std::int64_t>{42}));
    EXPECT_EQ(ModeOf(older), 0600u);
}

// Two writers that find the file full at once must not both move it: the second would push a
// nearly empty file over the full one. So every older file has reached the limit.
TEST_F(JournalWriting, WritersAtOnceMoveOnlyFullFilesAside) {
    constexpr std::int64_t kLimit = 64 * 1024;
    const JournalWriter journal(JournalFilePath(), kLimit);
    WriteAtOnce(journal, 4, 300);
    const std::string older = OlderJournalFilePath(journal.Path());
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_GE(static_cast<std::int64_t>(std::filesystem::file_size(older)), kLimit);
    for (const auto& [writer, written] : NumbersByWriter(older))
        EXPECT_TRUE(Ascending(written)) << writer;
    for (const auto& [writer, written] : NumbersByWriter(journal.Path()))
        EXPECT_TRUE(Ascending(written)) << writer;
}

// A disk that filled up mid-line leaves a fragment without its end; the next record must not
// be glued to it.
TEST_F(JournalWriting, ARecordCutShortGetsALineEndBeforeTheNextRecord) {
    const JournalWriter journal;
    std::filesystem::create_directories(std::filesystem::path(journal.Path()).parent_path());
    const std::string whole = FormatJournalLine(NumberedRecord(1, 1));
    const std::string cut = FormatJournalLine(NumberedRecord(1, 2)).substr(0, 40);
    std::ofstream(journal.Path()) << whole << '\n' << cut;
    ASSERT_TRUE(journal.Append(NumberedRecord(1, 3)).written);
    ASSERT_TRUE(journal.Append(NumberedRecord(1, 4)).written);
    EXPECT_EQ(FileLines(journal.Path()),
              (std::vector<std::string>{whole, cut, FormatJournalLine(NumberedRecord(1, 3)),
                                        FormatJournalLine(NumberedRecord(1, 4))}));
}

TEST_F(JournalWriting, ASymlinkOrAFifoAtThePathIsRefusedAndLeftAlone) {
    const JournalWriter journal;
    std::filesystem::create_directories(std::filesystem::path(journal.Path()).parent_path());
    const std::filesystem::path target = Folder() / "elsewhere";
    std::ofstream(target) << "keep me\n";
    std::filesystem::create_symlink(target, journal.Path());
    JournalWriteResult result = journal.Append(FirmwareRecord("127.0.0.2", kTime));
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.reason.find("is a symbolic link"), std::string::npos) << result.reason;
    EXPECT_EQ(FileText(target), "keep me\n");

    std::filesystem::remove(journal.Path());
    ASSERT_EQ(::mkfifo(journal.Path().c_str(), 0600), 0);
    result = journal.Append(FirmwareRecord("127.0.0.2", kTime));
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.reason.find("is not a regular file"), std::string::npos) << result.reason;
}

TEST_F(JournalWriting, AnotherUsersFileIsRefused) {
    const JournalWriter journal;
    ASSERT_TRUE(journal.Append(FirmwareRecord("127.0.0.2", kTime)).written);
    // Root in a user namespace of a normal user's own cannot give a file away either.
    if (::chown(journal.Path().c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a file away takes real root";
    const std::string before = FileText(journal.Path());
    const JournalWriteResult result = journal.Append(FirmwareRecord("127.0.0.3", kTime));
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.reason.find("belongs to another user"), std::string::npos) << result.reason;
    EXPECT_EQ(FileText(journal.Path()), before);
}

// A file where a folder must be fails even for root, who may write anywhere else.
TEST_F(JournalWriting, AnUnwritablePathGivesOneLineOfReason) {
    std::ofstream(Folder() / "Kestrel") << "a file, not a folder\n";
    const JournalWriteResult result = JournalWriter().Append(FirmwareRecord("127.0.0.2", kTime));
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.reason.find(JournalFilePath()), std::string::npos) << result.reason;
    EXPECT_EQ(result.reason.find('\n'), std::string::npos) << result.reason;
}

} // namespace
