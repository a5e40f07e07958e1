// The service record a firmware update from the window leaves, and a record that cannot be
// written, said once in the message list while the update goes on.
#include "FirmwareUpdateFixture.h"

#include "journal/JournalLine.h"
#include "res/Messages.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

class WindowJournal : public FirmwareUpdateFixture {
protected:
    void UpdateWith(const std::filesystem::path& firmware) {
        ChooseFirmware(firmware);
        UpdateNow();
    }

    std::vector<std::string> JournalLines() const {
        std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(WindowJournal, AnUpdateLeavesItsRecordWithTheDigestAndNoCode) {
    ConnectPcs();
    const std::filesystem::path firmware = MakeFirmware(50000);
    UpdateWith(firmware);
    ASSERT_EQ(CountLines(Messages::FirmwareSent), 1u);
    const std::vector<std::string> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find(kAccessCode), std::string::npos);
    const ParsedJournalLine parsed = ParseJournalLine(lines[0]);
    ASSERT_TRUE(parsed.record) << parsed.damage;
    EXPECT_EQ(parsed.record->frontEnd, "kestrel");
    EXPECT_EQ(parsed.record->pcsAddress, m_pcsAddress);
    EXPECT_EQ(parsed.record->fileSha256, Sha256Of(firmware));
    EXPECT_EQ(parsed.record->bytesAcknowledged, 50000);
    EXPECT_EQ(parsed.record->outcome, "done");
    EXPECT_EQ(parsed.record->message, Messages::FirmwareSent);
}

// The digest read at "Choose firmware" is kept only while the file stays as it was read.
TEST_F(WindowJournal, AFileRewrittenAfterItWasChosenIsRecordedAsItWasSent) {
    ConnectPcs();
    const std::filesystem::path firmware = MakeFirmware(50000);
    ChooseFirmware(firmware);
    std::ofstream(firmware, std::ios::binary | std::ios::trunc) << std::string(50000, 'x');
    UpdateNow();
    ASSERT_EQ(CountLines(Messages::FirmwareSent), 1u);
    const std::vector<std::string> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    const ParsedJournalLine parsed = ParseJournalLine(lines[0]);
    ASSERT_TRUE(parsed.record) << parsed.damage;
    EXPECT_EQ(parsed.record->fileSha256, Sha256Of(firmware));
}

TEST_F(WindowJournal, AnUnwritableRecordIsSaidOnceAndTheUpdatesGoOn) {
    const std::filesystem::path blocker = m_folder / "not-a-folder";
    std::ofstream(blocker) << "x";
    ::setenv("XDG_STATE_HOME", blocker.c_str(), 1);
    ConnectPcs();
    UpdateWith(MakeFirmware(3000));
    // Each update uses up its access: the PCS is given it again for the second.
    ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(kAccessCode, Messages::PasswordSent));
    ASSERT_TRUE(WaitUntil([&] { return CountLines(m_pcsAddress + Messages::ClientJoined) == 2; },
                          std::chrono::seconds(5)));
    UpdateWith(MakeFirmware(4000));
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 2u);
    const std::vector<std::string> lines = MessageLines();
    const auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind(Messages::JournalNotWritten, 0) == 0;
    });
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind(Messages::JournalNotWritten, 0) == 0;
                            }),
              1);
    // The reason after the words does not say again that nothing was written.
    ASSERT_NE(said, lines.end());
    EXPECT_EQ(said->find("not written", std::strlen(Messages::JournalNotWritten)),
              std::string::npos)
        << *said;
}

} // namespace
