// How a firmware transfer ends for the PCS: a transfer cut before its last byte resets the
// connection, and after the last acknowledgement the connection stays while the PCS reads on
// and says how it took the file.
#include "LoopbackServer.h"
#include "RunEventLoop.h"
#include "UniqueLoopbackAddress.h"
#include "session/FirmwareTransfer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr int kServerSlot = 50;
constexpr int kPcsSlot = 51;
// Never reached where a case does not choose a limit of its own.
constexpr std::chrono::milliseconds kLongLimit = 60s;

// A file of its own that disappears with its descriptor.
int FirmwareFile(std::size_t size) {
    std::string path = ::testing::TempDir() + "transfer-end-XXXXXX";
    const int file = ::mkstemp(path.data());
    ::unlink(path.c_str());
    const std::string content(size, '\x5a');
    if (file >= 0 && ::write(file, content.data(), size) != static_cast<ssize_t>(size))
        return -1;
    return file;
}

class FirmwareTransferEnd : public ::testing::Test {
protected:
    void Connect() {
        m_server = std::make_unique<LoopbackServer>(kServerSlot);
        ASSERT_TRUE(m_server->Listening());
        m_pcs = m_server->Connect(m_pcsAddress);
        ASSERT_TRUE(m_pcs->Connected());
        m_connection = m_server->AcceptedFrom(m_pcsAddress);
        ASSERT_NE(m_connection, nullptr);
    }

    void Start(std::size_t fileSize, std::uint64_t length, FirmwareTransfer::Limits limits) {
        m_file = FirmwareFile(fileSize);
        ASSERT_GE(m_file, 0);
        m_transfer = std::make_unique<FirmwareTransfer>(
            m_file, length, m_connection, limits,
            FirmwareTransfer::Hooks{
                [this](std::uint64_t acknowledged) { m_acknowledged = acknowledged; },
                [this](const FirmwareStreamResult& result) {
                    m_result = result;
                }});
        m_transfer->Start();
    }

    bool RunUntilAcknowledged(std::uint64_t bytes) {
        return RunEventLoopUntil([&] { return m_acknowledged >= bytes || m_result; }, 20s);
    }
    bool RunUntilFinished() {
        return RunEventLoopUntil([&] { return m_result.has_value(); }, 20s);
    }

    // What the front ends do once a transfer has ended: the session lets go of it, then of
    // the server and its connections.
    void ReleaseAll() {
        m_transfer.reset();
        m_connection.reset();
        m_server.reset();
    }

    void TearDown() override {
        ReleaseAll();
        if (m_file >= 0)
            ::close(m_file);
    }

    const std::string m_pcsAddress = UniqueLoopbackAddress(kPcsSlot);
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<LoopbackPeer> m_pcs;
    std::shared_ptr<CClientSocket> m_connection;
    int m_file = -1;
    std::unique_ptr<FirmwareTransfer> m_transfer;
    std::uint64_t m_acknowledged = 0;
    std::optional<FirmwareStreamResult> m_result;
};

enum class Cut { Stop, StallLimit, FileCutShort, TransferDestroyed };

struct CutCase {
    const char* name;
    Cut cut;
    std::size_t fileSize;
    std::uint64_t length;                          // what the transfer was told to send
    std::optional<FirmwareStreamOutcome> reported; // none: nothing is reported
};

void PrintTo(const CutCase& cut, std::ostream* out) {
    *out << cut.name;
}

class FirmwareTransferCut : public FirmwareTransferEnd,
                            public ::testing::WithParamInterface<CutCase> {};

// The PCS reads nothing while the transfer runs, then everything the kernel holds for it:
// whatever that was, it must end in a reset, never in an end of stream that passes for a file.
TEST_P(FirmwareTransferCut, ThePcsDrainsToAResetAndNeverToAnEndOfStream) {
    const CutCase& cut = GetParam();
    Connect();
    const auto stall = cut.cut == Cut::StallLimit ? 200ms : kLongLimit;
    Start(cut.fileSize, cut.length, {stall, kLongLimit});
    if (cut.cut == Cut::Stop || cut.cut == Cut::TransferDestroyed) {
        ASSERT_TRUE(RunUntilAcknowledged(1));
        ASSERT_FALSE(m_result) << "ended before it was cut";
        if (cut.cut == Cut::Stop)
            m_transfer->Stop();
        else
            m_transfer.reset();
    } else {
        ASSERT_TRUE(RunUntilFinished());
    }
    EXPECT_EQ(m_result ? std::optional(m_result->outcome) : std::nullopt, cut.reported);
    ReleaseAll();

    const LoopbackPeer::Drained drained = m_pcs->Drain(5s);
    EXPECT_FALSE(drained.endOfStream);
    EXPECT_EQ(drained.error, ECONNRESET);
    EXPECT_LT(drained.bytes, cut.length);
}

// Larger than what loopback buffers hold for a PCS that does not read.
constexpr std::size_t kLargeFile = 24 * 1024 * 1024;
// Small enough that the buffers take all of it.
constexpr std::size_t kSmallFile = 40 * 1000;

const CutCase kCuts[] = {
    {"Stopped", Cut::Stop, kLargeFile, kLargeFile, FirmwareStreamOutcome::Stopped},
    {"StallLimit", Cut::StallLimit, kLargeFile, kLargeFile, FirmwareStreamOutcome::Stalled},
    {"FileCutShort", Cut::FileCutShort, kSmallFile, 2 * kSmallFile,
     FirmwareStreamOutcome::FileEndedEarly},
    {"TransferDestroyed", Cut::TransferDestroyed, kLargeFile, kLargeFile, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Ends, FirmwareTransferCut, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

enum class PcsEnd { ReadsAllAndCloses, ReadsHalfAndResets, KeepsTheConnection };

struct SettleCase {
    const char* name;
    PcsEnd end;
    std::chrono::milliseconds settleLimit;
    FirmwareStreamOutcome outcome;
};

void PrintTo(const SettleCase& settle, std::ostream* out) {
    *out << settle.name;
}

class FirmwareTransferSettle : public FirmwareTransferEnd,
                               public ::testing::WithParamInterface<SettleCase> {};

constexpr std::size_t kFileSize = 100'000;

// Every byte is acknowledged while the PCS has read none of them: what it does next decides.
TEST_P(FirmwareTransferSettle, TheOutcomeWaitsForWhatThePcsDoesAfterTheLastByte) {
    const SettleCase& settle = GetParam();
    // Room for the whole file while the PCS does not read.
    LoopbackPeer::SetReceiveBuffer(1 << 20);
    Connect();
    LoopbackPeer::SetReceiveBuffer(0);
    Start(kFileSize, kFileSize, {kLongLimit, settle.settleLimit});
    ASSERT_TRUE(RunUntilAcknowledged(kFileSize));
    if (settle.end == PcsEnd::ReadsAllAndCloses) {
        EXPECT_FALSE(m_result) << "ended before the PCS had read a byte";
        // A status text after the file must not meet a closed connection.
        m_pcs->Send("Updating");
        EXPECT_EQ(m_pcs->Read(kFileSize, 5s).bytes, kFileSize);
        EXPECT_FALSE(m_pcs->IsEndedByServer());
        m_pcs->CloseInOrder();
    } else if (settle.end == PcsEnd::ReadsHalfAndResets) {
        EXPECT_FALSE(m_result) << "ended before the PCS had read a byte";
        EXPECT_EQ(m_pcs->Read(kFileSize / 2, 5s).bytes, kFileSize / 2);
        m_pcs->Reset();
    }
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_EQ(m_result->outcome, settle.outcome);
    EXPECT_EQ(m_result->bytesAcknowledged, kFileSize);
    if (settle.end == PcsEnd::KeepsTheConnection) {
        // The connection stands after the success: the PCS reads on to the end of the file.
        EXPECT_EQ(m_pcs->Read(kFileSize, 5s).bytes, kFileSize);
        EXPECT_FALSE(m_pcs->IsEndedByServer());
    }
}

const SettleCase kSettles[] = {
    {"PcsReadsAllAndCloses", PcsEnd::ReadsAllAndCloses, kLongLimit, FirmwareStreamOutcome::Sent},
    {"PcsReadsHalfAndResets", PcsEnd::ReadsHalfAndResets, kLongLimit,
     FirmwareStreamOutcome::ResetAfterLastByte},
    {"PcsKeepsTheConnection", PcsEnd::KeepsTheConnection, 300ms, FirmwareStreamOutcome::Sent},
};

INSTANTIATE_TEST_SUITE_P(Settles, FirmwareTransferSettle, ::testing::ValuesIn(kSettles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
