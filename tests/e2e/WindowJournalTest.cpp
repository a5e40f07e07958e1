// The service record a firmware update from the window leaves, also when access is refused
// or a signal stops it, and a record that cannot be written, said once in the message list
// while the update goes on.
#include "FirmwareUpdateFixture.h"

#include "UniqueLoopbackAddress.h"
#include "journal/JournalLine.h"
#include "res/Messages.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <unistd.h>

using namespace std::chrono_literals;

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

// A PCS turned down at the access step has a line too; one given access gets its line when
// its transfer ends.
TEST_F(WindowJournal, AHandshakeThatGivesNoAccessLeavesARecord) {
    StartPcs();
    OpenWindow({UniqueLoopbackAddress(2)});
    StartServer();
    TypePassword("x");
    std::string wrong = kAccessCode;
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(wrong, Messages::WrongPassword));
    GrantAccess();
    const std::vector<std::string> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find(kAccessCode), std::string::npos);
    EXPECT_EQ(lines[0].find(wrong), std::string::npos);
    const ParsedJournalLine parsed = ParseJournalLine(lines[0]);
    ASSERT_TRUE(parsed.record) << parsed.damage;
    EXPECT_EQ(parsed.record->frontEnd, "kestrel");
    EXPECT_EQ(parsed.record->job, JournalJob::Firmware);
    EXPECT_EQ(parsed.record->pcsAddress, m_pcsAddress);
    EXPECT_EQ(parsed.record->outcome, "failed");
    EXPECT_EQ(parsed.record->message, Messages::WrongPassword);
}

// SIGTERM takes the close box's way: the window closes, and the transfer under way is
// recorded as stopped with what the PCS had acknowledged.
TEST_F(WindowJournal, SigtermDuringATransferClosesTheWindowAndRecordsTheTransferStopped) {
    // Larger than the loopback socket buffers take in, and slow enough to outlast the signal.
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    ConnectPcs({"--read-rate", "4000000"});
    ChooseFirmware(MakeFirmware(kSize));
    Click("IDC_UPDATE_NOW");
    ASSERT_FALSE(UpdateEnded());
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(WaitUntil([&] { return !Window()->isVisible(); }, 5s));
    EXPECT_EQ(m_dialog->StopSignal(), SIGTERM);
    const std::vector<std::string> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    const ParsedJournalLine parsed = ParseJournalLine(lines[0]);
    ASSERT_TRUE(parsed.record) << parsed.damage;
    EXPECT_EQ(parsed.record->pcsAddress, m_pcsAddress);
    EXPECT_EQ(parsed.record->outcome, "stopped");
    EXPECT_EQ(parsed.record->message, Messages::Cli::TransferStopped);
    EXPECT_LT(parsed.record->bytesAcknowledged, static_cast<std::int64_t>(kSize));
    const auto closed = m_pcs->WaitForEvent("firmware_closed", 10s);
    ASSERT_TRUE(closed);
    EXPECT_LE(parsed.record->bytesAcknowledged,
              static_cast<std::int64_t>(std::stoull(closed->Get("bytes"))));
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
