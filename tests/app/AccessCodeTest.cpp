// The access code at rest: records, matching, and the command that sets the code.
#include "GeneratedAccessCode.h"
#include "access/AccessCodeRecord.h"
#include "app/KestrelSettings.h"
#include "platform/Profile.h"

#include <QSettings>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const std::string kCode = GeneratedAccessCode();

// The code with one letter's case turned, one character more, one less, one changed.
std::vector<std::string> NearMisses(const std::string& code) {
    std::string otherCase = code;
    // Flipping bit 0x20 turns 'A' (0x41) into 'a' (0x61) and back. It is a change of case only for
    // a letter, so the code has to start with one.
    otherCase[0] = static_cast<char>(otherCase[0] ^ 0x20);
    std::string changed = code;
    changed.back() = changed.back() == '0' ? '1' : '0';
    // `changed` must stay last: other tests take back() as a wrong code of the right length.
    return {otherCase, code + " ", code.substr(0, 8), "", changed};
}

// The record goes through its text form first, so a loss in formatting or parsing would show as a
// failed match.
TEST(AccessCodeRecord, ARecordRoundTripsAndMatchesOnlyItsCode) {
    const std::optional<AccessCodeRecord> record =
        ParseAccessCodeRecord(FormatAccessCodeRecord(MakeAccessCodeRecord(kCode)));
    ASSERT_TRUE(record);
    EXPECT_TRUE(MatchesAccessCode(kCode, *record));
    for (const std::string& wrong : NearMisses(kCode))
        EXPECT_FALSE(MatchesAccessCode(wrong, *record)) << wrong;
}

TEST(AccessCodeRecord, NewRecordsTakeSixHundredThousandRounds) {
    EXPECT_EQ(MakeAccessCodeRecord(kCode).iterations, 600000);
}

// Records stored before, the factory's among them, keep the count they were made with.
TEST(AccessCodeRecord, RecordsWithTheirOwnRoundCountStillMatch) {
    const Bytes salt(16, 0x5a);
    for (const int iterations : {1, 4096, 100000}) {
        // Built by hand because MakeAccessCodeRecord takes no round count.
        const AccessCodeRecord made{iterations, salt,
                                    DerivePbkdf2Sha256(kCode, salt, iterations, 32)};
        const std::optional<AccessCodeRecord> record =
            ParseAccessCodeRecord(FormatAccessCodeRecord(made));
        ASSERT_TRUE(record) << iterations;
        EXPECT_EQ(record->iterations, iterations);
        EXPECT_TRUE(MatchesAccessCode(kCode, *record)) << iterations;
        EXPECT_FALSE(MatchesAccessCode(NearMisses(kCode).back(), *record)) << iterations;
    }
}

// The code and the round count are the same in both, so a repeated salt would make the two texts
// equal.
TEST(AccessCodeRecord, TwoRecordsOfOneCodeDifferBySalt) {
    EXPECT_NE(FormatAccessCodeRecord(MakeAccessCodeRecord(kCode)),
              FormatAccessCodeRecord(MakeAccessCodeRecord(kCode)));
}

// The record with its salt replaced by one of this many bytes.
std::string SaltOfLength(const std::string& record, std::size_t bytes) {
    // "pbkdf2-sha256$" is 14 characters long, so a search from 14 skips the first '$' and finds
    // the one after the round count. With 600000 that is index 20, and the salt starts at 21.
    const std::size_t saltStart = record.find('$', 14) + 1;
    const std::size_t saltEnd = record.find('$', saltStart);
    // Two hex digits make a byte, so 'a' repeated 2 * bytes times is a valid salt of that length.
    return record.substr(0, saltStart) + std::string(2 * bytes, 'a') + record.substr(saltEnd);
}

TEST(AccessCodeRecord, DamagedRecordsAreRejected) {
    const std::string good = FormatAccessCodeRecord(MakeAccessCodeRecord(kCode));
    // The record up to its last '$', without the hash, so that a hash of bad digits can be put on.
    const std::string salted = good.substr(0, good.rfind('$'));
    // In turn: empty, no record at all, another scheme, a hash one byte short, one byte long, a
    // '$' too many, digits that are not hex, no rounds, a count beyond a 32-bit int, a salt one
    // byte over the bound, and a huge one. The huge record is 64 MiB of digits, which is why the
    // failure message is cut to 80 characters.
    for (const std::string& damaged :
         {std::string(), kCode, "md5" + good.substr(good.find('$')),
          good.substr(0, good.size() - 2), good + "00", good + "$", salted + "$zz",
          std::string("pbkdf2-sha256$0") + good.substr(good.find('$', 14)),
          std::string("pbkdf2-sha256$99999999999") + good.substr(good.find('$', 14)),
          SaltOfLength(good, 65), SaltOfLength(good, 32 * 1024 * 1024)})
        EXPECT_FALSE(ParseAccessCodeRecord(damaged).has_value()) << damaged.substr(0, 80);
}

TEST(AccessCodeRecord, ASaltUpToTheBoundStillParses) {
    const std::string good = FormatAccessCodeRecord(MakeAccessCodeRecord(kCode));
    // 64 bytes is the longest salt taken; 65 is refused above. The hash no longer belongs to this
    // salt, so only the parse is tested and not a match.
    const std::optional<AccessCodeRecord> record = ParseAccessCodeRecord(SaltOfLength(good, 64));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->salt.size(), 64u);
}

TEST(AccessCodeRecord, OnlyNinePrintableCharactersWithoutSpacesMakeACode) {
    EXPECT_TRUE(IsWellFormedAccessCode(kCode));
    // The first three are of the wrong length: 0, 8 and 10. The others have nine bytes, so only
    // the space, tab, DEL or non-ASCII character can get them refused. The last literal is split
    // because \x99 would otherwise take the digits after it into the escape.
    for (const char* bad : {"", "12345678", "1234567890", "1234 5678", "1234\t5678", "12345678\x7F",
                            "\xE9\xBE\x99"
                            "123456"})
        EXPECT_FALSE(IsWellFormedAccessCode(bad)) << bad;
}

class AccessCodeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the values QSettings may still cache in this process for that path. The temporary
        // writes when it is destroyed, so the file is removed after it and not before.
        QSettings(QString::fromStdString(ProfileFilePath()), QSettings::IniFormat).clear();
        std::filesystem::remove(ProfileFilePath());
        // Tests put files, links and FIFOs straight at the path, so the folder must be there.
        std::filesystem::create_directories(std::filesystem::path(ProfileFilePath()).parent_path());
    }
    // Runs kestrel-access-code with these lines on standard input; returns its exit status and
    // in errors all that it printed.
    static int Run(const std::string& input, std::string* errors = nullptr) {
        const std::string errorFile = ProfileFilePath() + ".stderr";
        // The input is printf's format inside single quotes: it may hold neither a quote nor a
        // plain percent sign, and a newline is written as backslash and n. The pipeline's status
        // is that of its last command, the program under test.
        const std::string command =
            "printf '" + input + "' | " KESTREL_ACCESS_CODE_PATH " >" + errorFile + " 2>&1";
        const int status = std::system(command.c_str());
        if (errors) {
            std::ostringstream text;
            text << std::ifstream(errorFile).rdbuf();
            *errors = text.str();
        }
        std::filesystem::remove(errorFile);
        // -1 when the shell did not exit normally, so it cannot be taken for one of the expected
        // statuses.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The doubled backslash leaves \n for printf to turn into a line end.
    static std::string Twice(const std::string& code) { return code + "\\n" + code + "\\n"; }
    static std::string SettingsFileText() {
        std::ostringstream text;
        text << std::ifstream(ProfileFilePath()).rdbuf();
        return text.str();
    }
};

TEST_F(AccessCodeCommand, StoresOnlyTheRecordInAPrivateFile) {
    ASSERT_EQ(Run(Twice(kCode)), 0);
    const std::string stored = SettingsFileText();
    // The code itself must not be in the file in plain text.
    EXPECT_EQ(stored.find(kCode), std::string::npos);
    EXPECT_NE(stored.find("AccessCode=pbkdf2-sha256$"), std::string::npos) << stored;
    struct stat status {};
    ASSERT_EQ(::stat(ProfileFilePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Read back through the application's own loader, so the command and the application must
    // agree on key and format.
    const std::optional<AccessCodeRecord> record = LoadAccessCodeRecord();
    ASSERT_TRUE(record);
    EXPECT_TRUE(MatchesAccessCode(kCode, *record));
}

TEST_F(AccessCodeCommand, RefusesCodesOfAnotherLengthAndDifferingEntries) {
    std::string errors;
    EXPECT_EQ(Run("SHORT\\nSHORT\\n", &errors), 1);
    EXPECT_NE(errors.find("exactly 9 characters"), std::string::npos) << errors;
    // The second entry also has nine characters, so it passes the length test and only the
    // comparison can refuse it. Status 1 stands for bad input here, 2 for a refused settings file
    // in the tests below.
    EXPECT_EQ(Run(kCode + "\\n" + NearMisses(kCode).back() + "\\n", &errors), 1);
    EXPECT_NE(errors.find("differ"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(ProfileFilePath()));
}

std::string FileText(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    // lstat looks at a link itself and not at its target. A path that cannot be examined gives 0,
    // which no test here expects.
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The names in the settings folder: a write leaves no temporary file behind.
std::vector<std::string> SettingsFolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(ProfileFilePath()).parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(AccessCodeCommand, APlantedSymlinkIsRefusedAndItsTargetLeftAlone) {
    const std::filesystem::path target = ProfileFilePath() + ".script";
    std::ofstream(target) << "#!/bin/sh\necho keep me\n";
    // An executable mode unlike the settings file's 0600, so a chmod through the link would show
    // as well as a write.
    std::filesystem::permissions(target, std::filesystem::perms(0755));
    std::filesystem::create_symlink(target, ProfileFilePath());
    std::string said;
    EXPECT_EQ(Run(Twice(kCode), &said), 2);
    EXPECT_NE(said.find("is a symbolic link; nothing was changed"), std::string::npos) << said;
    EXPECT_EQ(FileText(target), "#!/bin/sh\necho keep me\n");
    EXPECT_EQ(ModeOf(target), 0755u);
    EXPECT_TRUE(std::filesystem::is_symlink(ProfileFilePath()));
    // The target lies in the settings folder and SetUp does not remove it; left there, it would
    // turn up in SettingsFolderNames.
    std::filesystem::remove(target);
}

TEST_F(AccessCodeCommand, AFifoIsRefusedWithoutWaitingForAWriter) {
    // An ordinary open for reading would wait for a writer, and Run would wait with it.
    ASSERT_EQ(::mkfifo(ProfileFilePath().c_str(), 0600), 0);
    std::string said;
    EXPECT_EQ(Run(Twice(kCode), &said), 2);
    EXPECT_NE(said.find("is not a regular file; nothing was changed"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_fifo(ProfileFilePath()));
}

TEST_F(AccessCodeCommand, AnotherUsersFileIsRefused) {
    std::ofstream(ProfileFilePath()) << "[General]\nPcsAddress=127.0.0.9\n";
    // Root in a user namespace of a normal user's own cannot give a file away either.
    if (::chown(ProfileFilePath().c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a file away takes real root";
    std::string said;
    // Whoever can give the file away could also write to it, so the refusal has to come from the
    // owner check and not from a failed open.
    EXPECT_EQ(Run(Twice(kCode), &said), 2);
    EXPECT_NE(said.find("belongs to another user; nothing was changed"), std::string::npos) << said;
    EXPECT_EQ(SettingsFileText(), "[General]\nPcsAddress=127.0.0.9\n");
}

TEST_F(AccessCodeCommand, KeepsEveryOtherLineAndEndsPrivateWhenTheRecordIsWritten) {
    // A line that is no INI, a blank line and a second section: writing the file anew from parsed
    // settings would not keep these bytes as they are.
    const std::string others = "PcsAddress=127.0.0.9\n!! not an INI line\n\n[Other]\nkey=1\n";
    std::ofstream(ProfileFilePath()) << "[General]\nAccessCode=old\n" << others;
    // Starts readable by others, so the 0600 expected below must come from the command.
    std::filesystem::permissions(ProfileFilePath(), std::filesystem::perms(0644));
    std::string said;
    ASSERT_EQ(Run(Twice(kCode), &said), 0) << said;
    EXPECT_EQ(said, "Access code stored in " + ProfileFilePath() + "\n");
    const std::string stored = SettingsFileText();
    // What comes before the untouched lines: the section header and the new record in the old
    // one's place.
    const std::string recordLine = stored.substr(0, stored.find(others));
    EXPECT_TRUE(recordLine.starts_with("[General]\nAccessCode=pbkdf2-sha256$")) << stored;
    EXPECT_TRUE(stored.ends_with(others)) << stored;
    EXPECT_EQ(ModeOf(ProfileFilePath()), 0600u);
    EXPECT_EQ(ReadProfileString("PcsAddress"), "127.0.0.9");
    const std::optional<AccessCodeRecord> record = LoadAccessCodeRecord();
    ASSERT_TRUE(record);
    EXPECT_TRUE(MatchesAccessCode(kCode, *record));
    EXPECT_EQ(SettingsFolderNames(), std::vector<std::string>{"kestrel.ini"});
}

TEST_F(AccessCodeCommand, TheOldFileIsReplacedNotRewritten) {
    std::ofstream(ProfileFilePath()) << "[General]\nPcsAddress=127.0.0.9\n";
    const std::filesystem::path otherName = ProfileFilePath() + ".link";
    // A second name for the same inode. Writing in place would change what both names show;
    // putting a new file at the path leaves the old text under this one.
    std::filesystem::create_hard_link(ProfileFilePath(), otherName);
    ASSERT_EQ(Run(Twice(kCode)), 0);
    EXPECT_EQ(FileText(otherName), "[General]\nPcsAddress=127.0.0.9\n");
    EXPECT_NE(SettingsFileText(), FileText(otherName));
    std::filesystem::remove(otherName);
}

TEST_F(AccessCodeCommand, AFifoAtTheSettingsPathReadsAsAbsentWithOneLineOfWarning) {
    ASSERT_EQ(::mkfifo(ProfileFilePath().c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    // Three loads meet the same FIFO. The exact comparison of the warnings below fails if the line
    // is printed twice.
    const std::uint32_t pcs = LoadPcsAddress();
    const std::uint32_t batchPcs = LoadBatchPcsAddress();
    const std::optional<AccessCodeRecord> record = LoadAccessCodeRecord();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pcs, 0xC0A8010Au);
    EXPECT_EQ(batchPcs, 0xC0A8010Bu);
    // Without a usable file there is still a default record.
    EXPECT_TRUE(record.has_value());
    EXPECT_EQ(warnings, "kestrel: " + ProfileFilePath() +
                            " is not a regular file; using the default settings\n");
}

TEST_F(AccessCodeCommand, ADamagedSettingMatchesNothing) {
    // One round with a one-byte salt and a one-byte hash. The temporary writes the file at the end
    // of the statement, before the load. A damaged value gives no record, where an absent file
    // gives the default one.
    QSettings(QString::fromStdString(ProfileFilePath()), QSettings::IniFormat)
        .setValue("AccessCode", "pbkdf2-sha256$1$00$00");
    EXPECT_FALSE(LoadAccessCodeRecord().has_value());
}

} // namespace
