// The update server under load: a PCS that floods its connection with status text, and a
// thousand short connections from the PCS address and from strangers.
#include "ConnectionChurn.h"
#include "FirmwareFaultFixture.h"
#include "ProcessMeasures.h"
#include "StatusTextTally.h"
#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"
#include "server/MessageList.h"
#include "server/UpdateServerPort.h"

#include <atomic>
#include <future>

using namespace std::chrono_literals;

namespace {

constexpr std::size_t kMostBytesPerLine = 50;
constexpr auto kFloodLimit = 240s;
constexpr std::size_t kChurnConnections = 1000;
constexpr auto kWaitEach = 3s;
constexpr auto kChurnLimit = 120s;
// Above what the list lines and the kept connections take (under 1 MiB), below what four
// kilobytes more for every connection would.
constexpr std::size_t kChurnGrowthLimitKib = 4 * 1024;
constexpr std::size_t kStrangersDuringUpdate = 100;
constexpr std::size_t kFirmwareSize = 1024 * 1024 + 7;
// About a second at the rate the PCS reads it.
constexpr std::size_t kSlowFirmwareSize = 8 * 1024 * 1024 + 5;

class UpdateServerLoad : public FirmwareFaultFixture {
protected:
    std::vector<std::string> Strangers() const {
        std::vector<std::string> strangers;
        for (int slot = 10; slot < 20; ++slot)
            strangers.push_back(UniqueLoopbackAddress(slot));
        return strangers;
    }

    // Pumps the window's events until the churn has ended, as it does within its limits.
    static ChurnTally Await(std::future<ChurnTally>& pending) {
        EXPECT_TRUE(WaitUntil([&] { return pending.wait_for(0ms) == std::future_status::ready; },
                              kChurnLimit + 3 * kWaitEach));
        return pending.get();
    }

    // The PCS streams this much text; every character must reach the message list.
    void ExpectEveryCharacterShown(std::size_t flood) {
        ConnectPcs({"--status-flood", std::to_string(flood)});
        StatusTextTally tally;
        int scanned = 0;
        WaitUntil(
            [&] {
                for (; scanned < g_listMessages.GetCount(); ++scanned)
                    tally.Add(g_listMessages.GetText(scanned));
                return tally.Characters() >= flood;
            },
            kFloodLimit);
        EXPECT_EQ(tally.Characters(), flood);
        EXPECT_TRUE(tally.InOrder());
        EXPECT_GE(tally.Lines(), flood / kMostBytesPerLine);
        EXPECT_LE(tally.LongestLine(), kMostBytesPerLine);
        EXPECT_TRUE(m_pcs->WaitForEvent("status_flood_sent", 1s));
    }

    std::size_t LinesEndingWith(const std::string& ending) const {
        std::size_t count = 0;
        for (const std::string& line : MessageLines())
            count += line.ends_with(ending) ? 1 : 0;
        return count;
    }
};

TEST_F(UpdateServerLoad, EveryCharacterOfTenMegabytesOfStatusTextIsShown) {
    ExpectEveryCharacterShown(10 * 1024 * 1024);
}

TEST_F(UpdateServerLoad, AThousandConnectionsKeepMemoryBoundedAndStrangersRefused) {
    ConnectPcs();
    const std::string server = AddressText("IDC_SERVER_IP");
    const ChurnPlan plan{server,      UPDATE_SERVER_PORT, m_pcsAddress,
                         Strangers(), kChurnConnections,  kWaitEach,
                         kChurnLimit};
    const std::size_t descriptorsBefore = OpenDescriptorCount();
    const std::size_t residentBefore = ResidentKib();

    std::future<ChurnTally> churn = std::async(std::launch::async, RunConnectionChurn, plan);
    const ChurnTally tally = Await(churn);
    WaitUntil([&] { return LinesEndingWith(Messages::ClientJoined) > tally.fromPcs; }, 5s);

    EXPECT_EQ(tally.notConnected, 0u);
    EXPECT_EQ(tally.fromPcs + tally.fromStrangers, kChurnConnections);
    EXPECT_EQ(tally.strangersClosedByServer, tally.fromStrangers);
    EXPECT_EQ(tally.bytesToStrangers, 0u);
    EXPECT_EQ(LinesEndingWith(Messages::ClientRefused), tally.fromStrangers);
    EXPECT_EQ(CountLines(m_pcsAddress + Messages::ClientJoined), tally.fromPcs + 1);
    if (ResidentMemoryShowsGrowth()) {
        EXPECT_LT(ResidentKib(), residentBefore + kChurnGrowthLimitKib)
            << "from " << residentBefore << " KiB";
    }
    // A refused stranger leaves no descriptor behind.
    EXPECT_LE(OpenDescriptorCount(), descriptorsBefore + tally.fromPcs);

    ReconnectPcs();
    const std::filesystem::path firmware = MakeFirmware(kFirmwareSize);
    ChooseFirmware(firmware);
    Click("IDC_UPDATE_NOW");
    EXPECT_EQ(MessageLines().back(), Messages::WaitForHmi);
    const std::optional<PcsSimEvent> received = WaitForFirmware(kFirmwareSize);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

TEST_F(UpdateServerLoad, StrangersDuringAnUpdateGetNothingAndThePcsGetsTheWholeFile) {
    ConnectPcs({"--read-rate", "8000000"});
    const std::filesystem::path firmware = MakeFirmware(kSlowFirmwareSize);
    ChooseFirmware(firmware);
    const std::string stranger = UniqueLoopbackAddress(10);
    std::atomic<bool> updating = true;
    const ChurnPlan plan{AddressText("IDC_SERVER_IP"), UPDATE_SERVER_PORT, "",          {stranger},
                         kStrangersDuringUpdate,       kWaitEach,          kChurnLimit, &updating};
    std::future<ChurnTally> strangers = std::async(std::launch::async, RunConnectionChurn, plan);

    Click("IDC_UPDATE_NOW");
    updating = false;
    const ChurnTally tally = Await(strangers);

    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_GE(tally.fromStrangers, 1u);
    EXPECT_EQ(tally.notConnected, 0u);
    EXPECT_EQ(tally.bytesToStrangers, 0u);
    EXPECT_EQ(tally.strangersClosedByServer, tally.fromStrangers);
    EXPECT_EQ(CountLines(stranger + Messages::ClientRefused), tally.fromStrangers);
    const std::optional<PcsSimEvent> received = WaitForFirmware(kSlowFirmwareSize);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

} // namespace
