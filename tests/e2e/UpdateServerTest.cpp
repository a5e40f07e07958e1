// The update server with the PCS connected back: who is let in, who is turned away, and
// how the texts the PCS sends become lines.
#include "FirmwareUpdateFixture.h"

#include "PlainConnection.h"
#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"
#include "server/UpdateServerPort.h"

#include <algorithm>
#include <ostream>

using namespace std::chrono_literals;

namespace {

class UpdateServer : public FirmwareUpdateFixture {
protected:
    std::filesystem::path UpdateWithNewFirmware(std::size_t size) {
        const std::filesystem::path firmware = MakeFirmware(size);
        ChooseFirmware(firmware);
        Click("IDC_UPDATE_NOW");
        EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u)
            << ::testing::PrintToString(MessageLines()) << ::testing::PrintToString(BoxTexts());
        return firmware;
    }
};

TEST_F(UpdateServer, BothConnectionsOfThePcsReceiveEveryByte) {
    ConnectPcs({"--connect-twice"});
    const std::string joined = m_pcsAddress + Messages::ClientJoined;
    ASSERT_TRUE(WaitUntil([&] { return CountLines(joined) == 2; }, 5s))
        << ::testing::PrintToString(MessageLines());
    const std::size_t size = 1024 * 1024 + 7;
    const std::filesystem::path firmware = UpdateWithNewFirmware(size);
    for (const char* connection : {"1", "2"}) {
        const std::optional<PcsSimEvent> received = WaitForFirmware(size, connection);
        ASSERT_TRUE(received) << "connection " << connection;
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware)) << "connection " << connection;
    }
}

TEST_F(UpdateServer, AStrangerIsRefusedAndClosedWhileThePcsGetsTheWholeFile) {
    ConnectPcs();
    const std::string strangerAddress = UniqueLoopbackAddress(9);
    PlainConnection stranger(strangerAddress, AddressText("IDC_SERVER_IP"), UPDATE_SERVER_PORT, 3s);
    ASSERT_TRUE(stranger.Connected());
    ASSERT_TRUE(WaitForLine(strangerAddress + Messages::ClientRefused, 5s))
        << ::testing::PrintToString(MessageLines());
    EXPECT_EQ(CountLines(strangerAddress + Messages::ClientJoined), 0u);
    const std::size_t size = 256 * 1024 + 5;
    const std::filesystem::path firmware = UpdateWithNewFirmware(size);
    const std::optional<PcsSimEvent> received = WaitForFirmware(size);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    const PlainConnection::Received strangerGot = stranger.ReadUntilClosed(2s);
    EXPECT_TRUE(strangerGot.closedByServer);
    EXPECT_EQ(strangerGot.bytes, 0u);
}

struct StatusTextCase {
    const char* name;
    std::vector<std::string> pcsOptions;
    std::vector<std::string> lines;
};

void PrintTo(const StatusTextCase& sent, std::ostream* out) {
    *out << sent.name;
}

class StatusTexts : public UpdateServer, public ::testing::WithParamInterface<StatusTextCase> {
protected:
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
    ASSERT_TRUE(WaitUntil([&] { return LinesAfterJoin().size() >= expected; }, 5s))
        << ::testing::PrintToString(MessageLines());
    // Whatever would wrongly follow comes at once with the same piece.
    WaitUntil([] { return false; }, 200ms);
    EXPECT_EQ(LinesAfterJoin(), GetParam().lines);
}

std::string Alphabet(std::size_t length) {
    std::string text;
    for (std::size_t index = 0; index < length; ++index)
        text += static_cast<char>('A' + index % 26);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Sent, StatusTexts,
    ::testing::Values(
        StatusTextCase{
            "LongAsciiInLinesOfFifty",
            {"--status-text", Alphabet(120)},
            {Alphabet(120).substr(0, 50), Alphabet(120).substr(50, 50), Alphabet(120).substr(100)}},
        StatusTextCase{"GbkChinese", {"--status-hex", "C9FDBCB6B3C9B9A6"}, {"升级成功"}},
        StatusTextCase{"ZeroByteEndsTheLine", {"--status-hex", "4F4B00585858"}, {"OK"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
