// The firmware file kestrel-cli update sends: the digest shown and checked is that of the bytes
// streamed, an empty file is refused before any PCS is contacted, and a stop does not wait for
// a large file's digest.
#include "CliFixture.h"
#include "UniqueLoopbackAddress.h"
#include "journal/JournalLine.h"
#include "res/Messages.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class CliFirmwareFile : public CliFixture {
protected:
    std::vector<JournalRecord> Records() const {
        std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
        std::vector<JournalRecord> records;
        for (std::string line; std::getline(file, line);)
            if (const ParsedJournalLine parsed = ParseJournalLine(line); parsed.record)
                records.push_back(*parsed.record);
        return records;
    }
};

// Whether the process holds the file open: it reads it from then on.
bool HoldsOpen(pid_t pid, const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (std::filesystem::read_symlink(entry.path(), error) == file)
            return true;
    return false;
}

bool WaitUntilOpen(pid_t pid, const std::filesystem::path& file) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (HoldsOpen(pid, file))
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST_F(CliFirmwareFile, AnEmptyFileIsRefusedBeforeAnyPcsIsContacted) {
    StartPcs();
    const std::filesystem::path empty = WriteFile("empty.bin", "");
    const CliRun run =
        RunCli({"--json", "update", m_pcsAddress, empty.string()}, kAccessCode + "\n");
    EXPECT_EQ(run.status, 2) << run.errorText;
    const auto refusals = Named(run.lines, "file_error");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].at("text"), empty.string() + Messages::Cli::FirmwareEmpty);
    // The output is whole once the run has ended: no server, no handshake, no transfer.
    for (const char* step : {"server", "handshake", "transfer", "outcome"})
        EXPECT_TRUE(Named(run.lines, step).empty()) << step;
    EXPECT_TRUE(Records().empty());
}

// The file is rewritten after its digest was shown and checked, while the run waits for the
// code: the PCS gets nothing of it, and the record names the digest that was checked.
TEST_F(CliFirmwareFile, AFileChangedAfterItsDigestWasCheckedIsNotSent) {
    StartPcs();
    const std::filesystem::path firmware = MakeFirmware(200000);
    const std::string checked = Sha256Of(firmware);
    CliProcess cli({"--json", "update", "--sha256", checked, m_pcsAddress, firmware.string()}, "",
                   CliStreams::InputKeptOpen);
    ASSERT_TRUE(cli.WaitForLine([](const std::string& l) { return IsEvent(l, "firmware"); }, 20s));
    std::ofstream(firmware, std::ios::binary | std::ios::trunc) << std::string(200000, 'x');
    cli.Write(kAccessCode + "\n");
    EXPECT_EQ(cli.WaitForExit(60s), 1) << cli.ErrorText();
    const auto transfers = Named(cli.Lines(), "transfer");
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].at("text"), Messages::Cli::FirmwareChangedSinceRead);
    EXPECT_EQ(transfers[0].at("acknowledged"), "0");
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fileSha256, checked);
    EXPECT_EQ(records[0].bytesAcknowledged, 0);
    EXPECT_NE(records[0].outcome, "done");
    // The PCS that connected back is not left waiting for a file that never comes. The reset
    // may reach it before its own connect has completed: then its connect fails.
    const auto ended = m_pcs->WaitForEvent(
        [](const PcsSimEvent& event) {
            return event.Get("event") == "firmware_closed" ||
                   event.Get("event") == "firmware_connect_failed";
        },
        20s);
    ASSERT_TRUE(ended);
    if (ended->Get("event") == "firmware_closed") {
        EXPECT_EQ(ended->Get("ended"), "reset");
        EXPECT_EQ(ended->Get("bytes"), "0");
    }
}

// Reading a file of some GiB takes seconds; a stop ends the run at once, before the digest.
// The file is sparse: it takes no room on the disk.
TEST_F(CliFirmwareFile, CtrlCWhileALargeFileIsReadEndsTheRunBeforeItsDigest) {
    const std::filesystem::path large = m_folder / "large.bin";
    const int descriptor = ::open(large.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, off_t{4} << 30), 0);
    ::close(descriptor);
    CliProcess cli({"--json", "update", UniqueLoopbackAddress(1), large.string()}, "",
                   CliStreams::InputKeptOpen);
    ASSERT_TRUE(WaitUntilOpen(cli.Pid(), large));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.WaitForExit(120s), 130);
    const std::vector<std::string> lines = cli.Lines();
    EXPECT_EQ(Named(lines, "interrupted").size(), 1u);
    EXPECT_TRUE(Named(lines, "firmware").empty());
}

} // namespace
