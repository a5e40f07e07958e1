// The update server with the PCS connected back: who is let in, who is turned away, and
// how the texts the PCS sends become lines.
#include "FirmwareUpdateFixture.h"

#include "PlainConnection.h"
#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"
#include "server/UpdateServerPort.h"

#include <QTimer>
#include <algorithm>
#include <future>
#include <ostream>

using namespace std::chrono_literals;

namespace {

// Plays the window against simulated PCS processes and plain sockets, and checks both ends: the
// lines and boxes the window shows, and the bytes the far side counted. For a PCS the total is
// final only when its connection closes, so those tests run the update, destroy the window through
// m_dialog and then ask ClosedConnection for the report. Plain sockets stand in for peers that
// speak no protocol, and count whatever reaches them. StatusTexts builds on the same class to
// compare the whole message list after the join with the lines expected for each text sent.
class UpdateServer : public FirmwareUpdateFixture {
protected:
    // The count runs over the whole message list, so this helper fits only the first successful
    // update of a window; a test that sends a second file spells the steps out and expects 2. A
    // failed check here is recorded and the test runs on, as the path is returned either way.
    std::filesystem::path UpdateWithNewFirmware(std::size_t size) {
        const std::filesystem::path firmware = MakeFirmware(size);
        ChooseFirmware(firmware);
        UpdateNow();
        EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u)
            << ::testing::PrintToString(MessageLines()) << ::testing::PrintToString(BoxTexts());
        return firmware;
    }

    // Closing the window closes the server's connections: each PCS then reports all it got.
    static std::optional<PcsSimEvent> ClosedConnection(PcsSimProcess& pcs,
                                                       const std::string& connection) {
        // One PCS can hold several connections, so the event name alone would not tell whose total
        // this is. The result is empty if no such report comes in time, and callers assert on it
        // before reading it.
        return pcs.WaitForEvent(
            [&](const PcsSimEvent& event) {
                return event.Get("event") == "firmware_closed" &&
                       event.Get("connection") == connection;
            },
            10s);
    }
};

TEST_F(UpdateServer, OnlyTheNewestConnectionOfThePcsReceivesTheFile) {
    ConnectPcs({"--connect-twice"});
    const std::string joined = m_pcsAddress + Messages::ClientJoined;
    // Both connections have to be in before the update starts: one accepted later would get
    // nothing for that reason alone, and the test would show nothing about the choice between two.
    ASSERT_TRUE(WaitUntil([&] { return CountLines(joined) == 2; }, 5s))
        << ::testing::PrintToString(MessageLines());
    const std::size_t size = 1024 * 1024 + 7;
    const std::filesystem::path firmware = UpdateWithNewFirmware(size);
    m_dialog.reset();
    std::vector<std::string> received;
    for (const char* connection : {"1", "2"}) {
        const std::optional<PcsSimEvent> closed = ClosedConnection(*m_pcs, connection);
        ASSERT_TRUE(closed) << "connection " << connection;
        received.push_back(closed->Get("bytes") + " " + closed->Get("sha256"));
    }
    // Which of the two the server accepted last is the kernel's choice.
    std::sort(received.begin(), received.end());
    // Sorted as text, "0 ..." comes before "1048583 ...", so the expected order holds whichever
    // connection got the file. The other must have received no byte at all.
    EXPECT_EQ(received,
              (std::vector<std::string>{"0 " + Sha256OfRepeated(firmware, 0),
                                        std::to_string(size) + " " + Sha256Of(firmware)}));
}

// A grant is used up by the update that follows it, whatever "PCS IP" says meanwhile: the next
// update finds nobody to send to, and the PCS's connection takes nothing more.
TEST_F(UpdateServer, AGrantIsUsedUpByTheUpdateThatFollowsIt) {
    ConnectPcs();
    const std::size_t size = 100 * 1024;
    ChooseFirmware(MakeFirmware(size));
    // Access was given to the PCS under its own address; the field now names another one, and the
    // file must still reach the PCS that holds the grant.
    SetAddressText("IDC_PCS_IP", UniqueLoopbackAddress(7));
    UpdateNow();
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u) << ::testing::PrintToString(BoxTexts());
    UpdateNow();
    EXPECT_EQ(BoxTexts().back(), Messages::TransferError) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u);
    m_dialog.reset();
    const std::optional<PcsSimEvent> closed = ClosedConnection(*m_pcs, "1");
    ASSERT_TRUE(closed);
    // Exactly one image, 102400 bytes: had the second update reached this connection too, the
    // total would be larger.
    EXPECT_EQ(closed->Get("bytes"), std::to_string(size));
}

TEST_F(UpdateServer, EachOfTwoPcsGetsOnlyItsOwnImage) {
    ConnectPcs();
    const std::size_t sizeA = 200 * 1024 + 1;
    const std::filesystem::path firmwareA = UpdateWithNewFirmware(sizeA);
    ASSERT_TRUE(WaitForFirmware(sizeA));

    const std::string addressB = UniqueLoopbackAddress(8);
    PcsSimProcess pcsB({"--address", addressB, "--access-code", kAccessCode, "--lifetime", "120"});
    SetAddressText("IDC_PCS_IP", addressB);
    SendPassword(kAccessCode);
    ASSERT_TRUE(WaitForLine(addressB + Messages::ClientJoined, 15s))
        << ::testing::PrintToString(MessageLines()) << ::testing::PrintToString(BoxTexts());
    // The sizes differ, 204801 and 307202 bytes, so a swapped image shows in the byte count as
    // well as in the digest.
    const std::size_t sizeB = 300 * 1024 + 2;
    const std::filesystem::path firmwareB = MakeFirmware(sizeB);
    ChooseFirmware(firmwareB);
    UpdateNow();
    // The line from the first PCS's update is still in the list, hence 2.
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 2u) << ::testing::PrintToString(BoxTexts());

    m_dialog.reset();
    const std::optional<PcsSimEvent> closedA = ClosedConnection(*m_pcs, "1");
    // Each simulator numbers its own connections, so this is "1" again.
    const std::optional<PcsSimEvent> closedB = ClosedConnection(pcsB, "1");
    ASSERT_TRUE(closedA && closedB);
    EXPECT_EQ(closedA->Get("bytes"), std::to_string(sizeA));
    EXPECT_EQ(closedA->Get("sha256"), Sha256Of(firmwareA));
    EXPECT_EQ(closedB->Get("bytes"), std::to_string(sizeB));
    EXPECT_EQ(closedB->Get("sha256"), Sha256Of(firmwareB));
}

// The PCS connects again while its file goes out: the new connection was accepted after the
// grant the update used, so it gets nothing, neither now nor from a later update.
TEST_F(UpdateServer, AConnectionAcceptedDuringATransferGetsNothing) {
    ConnectPcs({"--read-rate", "4000000", "--report-every", "65536"});
    const std::size_t size = 4 * 1024 * 1024 + 9;
    ChooseFirmware(MakeFirmware(size));
    const std::string server = AddressText("IDC_SERVER_IP");
    Click("IDC_UPDATE_NOW");
    // Polls without blocking inside WaitUntil, which keeps the event loop running: the transfer
    // needs that loop to make progress.
    ASSERT_TRUE(WaitUntil([&] { return m_pcs->WaitForEvent("firmware", 0ms).has_value(); }, 20s));
    // Bound to the PCS's own address, so the server takes it for the PCS and lists a second join
    // instead of a refusal.
    PlainConnection reconnected(m_pcsAddress, server, UPDATE_SERVER_PORT, 3s);
    ASSERT_TRUE(reconnected.Connected());
    ASSERT_TRUE(
        WaitUntil([&] { return CountLines(m_pcsAddress + Messages::ClientJoined) == 2; }, 5s));
    ASSERT_TRUE(WaitUntil([&] { return UpdateEnded(); }, 60s));
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u) << ::testing::PrintToString(BoxTexts());
    UpdateNow();
    EXPECT_EQ(BoxTexts().back(), Messages::TransferError);
    // The read blocks until the server closes, and the close comes from this thread destroying the
    // window, so the read needs a thread of its own. Nothing was read from this socket before, so
    // bytes from either update would still be counted here.
    std::future<PlainConnection::Received> got =
        std::async(std::launch::async, [&] { return reconnected.ReadUntilClosed(30s); });
    m_dialog.reset();
    const PlainConnection::Received received = got.get();
    EXPECT_TRUE(received.closedByServer);
    EXPECT_EQ(received.bytes, 0u);
}

TEST_F(UpdateServer, AStrangerIsRefusedAndClosedWhileThePcsGetsTheWholeFile) {
    ConnectPcs();
    const std::string strangerAddress = UniqueLoopbackAddress(9);
    PlainConnection stranger(strangerAddress, AddressText("IDC_SERVER_IP"), UPDATE_SERVER_PORT, 3s);
    // The TCP connection itself succeeds; the refusal follows as a line in the list and a close.
    ASSERT_TRUE(stranger.Connected());
    ASSERT_TRUE(WaitForLine(strangerAddress + Messages::ClientRefused, 5s))
        << ::testing::PrintToString(MessageLines());
    EXPECT_EQ(CountLines(strangerAddress + Messages::ClientJoined), 0u);
    const std::size_t size = 256 * 1024 + 5;
    const std::filesystem::path firmware = UpdateWithNewFirmware(size);
    const std::optional<PcsSimEvent> received = WaitForFirmware(size);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    // Read only after the update, so bytes of the file sent here by mistake would show. The window
    // is still open: the close is the refusal's doing.
    const PlainConnection::Received strangerGot = stranger.ReadUntilClosed(2s);
    EXPECT_TRUE(strangerGot.closedByServer);
    EXPECT_EQ(strangerGot.bytes, 0u);
}

TEST_F(UpdateServer, RepeatedRefusalsOfOneAddressShowAsOneLineWithACount) {
    ConnectPcs();
    const std::string strangerAddress = UniqueLoopbackAddress(9);
    const std::string refused = strangerAddress + Messages::ClientRefused;
    const std::string folded =
        refused + Messages::RefusalCountOpen + "3" + Messages::RefusalCountClose;
    // Each refusal shows before the next stranger connects: the first as a plain line.
    for (const std::string& shown :
         {refused, refused + Messages::RefusalCountOpen + "2" + Messages::RefusalCountClose,
          folded}) {
        PlainConnection stranger(strangerAddress, AddressText("IDC_SERVER_IP"), UPDATE_SERVER_PORT,
                                 3s);
        ASSERT_TRUE(stranger.Connected());
        ASSERT_TRUE(WaitForLine(shown, 5s)) << ::testing::PrintToString(MessageLines());
        EXPECT_TRUE(stranger.ReadUntilClosed(3s).closedByServer);
    }
    // Counts every line that begins with the address, with a count or without: one line in the end
    // means each new count replaced the line before it.
    std::size_t linesOfStranger = 0;
    for (const std::string& line : MessageLines())
        linesOfStranger += line.starts_with(strangerAddress) ? 1 : 0;
    EXPECT_EQ(linesOfStranger, 1u) << ::testing::PrintToString(MessageLines());
}

// One text the PCS sends and what the list must show for it. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct StatusTextCase {
    const char* name;
    std::vector<std::string> pcsOptions;
    std::vector<std::string> lines; // each after "<PCS>: "
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const StatusTextCase& sent, std::ostream* out) {
    *out << sent.name;
}

class StatusTexts : public UpdateServer, public ::testing::WithParamInterface<StatusTextCase> {
protected:
    // Leaves out what the window listed up to and including the first join. Without a join line
    // the whole list comes back.
    std::vector<std::string> LinesAfterJoin() const {
        const std::vector<std::string> lines = MessageLines();
        const auto joined =
            std::find(lines.begin(), lines.end(), m_pcsAddress + Messages::ClientJoined);
        return joined == lines.end() ? lines : std::vector<std::string>(joined + 1, lines.end());
    }
};

TEST_P(StatusTexts, BecomeLinesOfTheMessageList) {
    ConnectPcs(GetParam().pcsOptions);
    const std::size_t expected = GetParam().lines.size();
    // Waits for at least the expected number, so surplus lines end the wait too and fail in the
    // comparison below.
    ASSERT_TRUE(WaitUntil([&] { return LinesAfterJoin().size() >= expected; }, 5s))
        << ::testing::PrintToString(MessageLines());
    // Whatever would wrongly follow comes at once with the same piece.
    WaitUntil([] { return false; }, 200ms);
    std::vector<std::string> named;
    for (const std::string& line : GetParam().lines)
        named.push_back(m_pcsAddress + ": " + line);
    EXPECT_EQ(LinesAfterJoin(), named);
}

// Starts again at 'A' after 26 letters. Cuts at 50 and 100 fall on 'Y' and 'W', so a line broken
// one character off does not match.
std::string Alphabet(std::size_t length) {
    std::string text;
    for (std::size_t index = 0; index < length; ++index)
        text += static_cast<char>('A' + index % 26);
    return text;
}

// The 120 letters become lines of 50, 50 and 20. The eight GBK bytes become four characters in a
// single line. The three bytes after the 00 must appear nowhere, neither behind "OK" nor as a line
// of their own. Control bytes show as the four characters of their escape, such as \x1b, while the
// printable ones between them stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Sent, StatusTexts,
    ::testing::Values(
        StatusTextCase{
            "LongAsciiInLinesOfFifty",
            {"--status-text", Alphabet(120)},
            {Alphabet(120).substr(0, 50), Alphabet(120).substr(50, 50), Alphabet(120).substr(100)}},
        StatusTextCase{"GbkChinese", {"--status-hex", "C9FDBCB6B3C9B9A6"}, {"升级成功"}},
        StatusTextCase{"ZeroByteEndsTheLine", {"--status-hex", "4F4B00585858"}, {"OK"}},
        // Clear screen, then a window title ended by BEL.
        StatusTextCase{"ControlsEscaped",
                       {"--status-hex", "1b5b324a1b5d303b6f776e656407"},
                       {"\\x1b[2J\\x1b]0;owned\\x07"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
