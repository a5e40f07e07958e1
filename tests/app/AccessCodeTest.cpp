// The access code at rest: records, matching, and the command that sets the code.
#include "app/AccessCodeRecord.h"
#include "app/KestrelSettings.h"
#include "platform/Profile.h"

#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

constexpr const char* kCode = "Kq7!mZ2xR";

TEST(AccessCodeRecord, ARecordRoundTripsAndMatchesOnlyItsCode) {
    const std::optional<AccessCodeRecord> record =
        ParseAccessCodeRecord(FormatAccessCodeRecord(MakeAccessCodeRecord(kCode)));
    ASSERT_TRUE(record);
    EXPECT_TRUE(MatchesAccessCode(kCode, *record));
    for (const char* wrong : {"kq7!mz2xr", "Kq7!mZ2xR ", "Kq7!mZ2x", "", "Kq7!mZ2xS"})
        EXPECT_FALSE(MatchesAccessCode(wrong, *record)) << wrong;
}

TEST(AccessCodeRecord, TwoRecordsOfOneCodeDifferBySalt) {
    EXPECT_NE(FormatAccessCodeRecord(MakeAccessCodeRecord(kCode)),
              FormatAccessCodeRecord(MakeAccessCodeRecord(kCode)));
}

TEST(AccessCodeRecord, DamagedRecordsAreRejected) {
    const std::string good = FormatAccessCodeRecord(MakeAccessCodeRecord(kCode));
    const std::string salted = good.substr(0, good.rfind('$'));
    for (const std::string& damaged :
         {std::string(), std::string("Kq7!mZ2xR"), "md5" + good.substr(good.find('$')),
          good.substr(0, good.size() - 2), good + "00", good + "$", salted + "$zz",
          std::string("pbkdf2-sha256$0") + good.substr(good.find('$', 14)),
          std::string("pbkdf2-sha256$99999999999") + good.substr(good.find('$', 14))})
        EXPECT_FALSE(ParseAccessCodeRecord(damaged).has_value()) << damaged;
}

TEST(AccessCodeRecord, OnlyNinePrintableCharactersWithoutSpacesMakeACode) {
    EXPECT_TRUE(IsWellFormedAccessCode(kCode));
    for (const char* bad : {"", "12345678", "1234567890", "1234 5678", "1234\t5678", "12345678\x7F",
                            "\xE9\xBE\x99"
                            "123456"})
        EXPECT_FALSE(IsWellFormedAccessCode(bad)) << bad;
}

class AccessCodeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QString::fromStdString(ProfileFilePath()), QSettings::IniFormat).clear();
        std::filesystem::remove(ProfileFilePath());
        std::filesystem::create_directories(std::filesystem::path(ProfileFilePath()).parent_path());
    }
    // Runs kestrel-access-code with these lines on standard input; returns its exit status.
    static int Run(const std::string& input, std::string* errors = nullptr) {
        const std::string errorFile = ProfileFilePath() + ".stderr";
        const std::string command =
            "printf '" + input + "' | " KESTREL_ACCESS_CODE_PATH " 2>" + errorFile + " >/dev/null";
        const int status = std::system(command.c_str());
        if (errors) {
            std::ostringstream text;
            text << std::ifstream(errorFile).rdbuf();
            *errors = text.str();
        }
        std::filesystem::remove(errorFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string SettingsFileText() {
        std::ostringstream text;
        text << std::ifstream(ProfileFilePath()).rdbuf();
        return text.str();
    }
};

TEST_F(AccessCodeCommand, StoresOnlyTheRecordInAPrivateFile) {
    ASSERT_EQ(Run("Kq7!mZ2xR\\nKq7!mZ2xR\\n"), 0);
    const std::string stored = SettingsFileText();
    EXPECT_EQ(stored.find(kCode), std::string::npos);
    EXPECT_NE(stored.find("AccessCode=pbkdf2-sha256$"), std::string::npos) << stored;
    struct stat status {};
    ASSERT_EQ(::stat(ProfileFilePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::optional<AccessCodeRecord> record = LoadAccessCodeRecord();
    ASSERT_TRUE(record);
    EXPECT_TRUE(MatchesAccessCode(kCode, *record));
}

TEST_F(AccessCodeCommand, RefusesCodesOfAnotherLengthAndDifferingEntries) {
    std::string errors;
    EXPECT_EQ(Run("SHORT\\nSHORT\\n", &errors), 1);
    EXPECT_NE(errors.find("exactly 9 characters"), std::string::npos) << errors;
    EXPECT_EQ(Run("Kq7!mZ2xR\\nKq7!mZ2xS\\n", &errors), 1);
    EXPECT_NE(errors.find("differ"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(ProfileFilePath()));
}

TEST_F(AccessCodeCommand, ADamagedSettingMatchesNothing) {
    QSettings(QString::fromStdString(ProfileFilePath()), QSettings::IniFormat)
        .setValue("AccessCode", "pbkdf2-sha256$1$00$00");
    EXPECT_FALSE(LoadAccessCodeRecord().has_value());
}

} // namespace
