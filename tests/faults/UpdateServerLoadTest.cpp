// The update server under load: a PCS that floods its connection with status text, and a
// thousand short connections from the PCS address and from strangers.
#include "ConnectionChurn.h"
#include "FirmwareFaultFixture.h"
#include "ProcessMeasures.h"
#include "StatusTextTally.h"
#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"
#include "server/UpdateServerPort.h"

#include <QListWidget>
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

    // The PCS streams this much text; every character must reach the message list. Lines
    // are followed as they are inserted: the oldest leave the list meanwhile.
    void ExpectEveryCharacterShown(std::size_t flood) {
        StartPcs({"--status-flood", std::to_string(flood)});
        OpenWindow({UniqueLoopbackAddress(2)});
        StatusTextTally tally(m_pcsAddress);
        auto* list = Find<QListWidget>("IDC_MESSAGES");
        ASSERT_NE(list, nullptr);
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 tally.Add(list->item(row)->text().toStdString());
                         });
        StartServer();
        GrantAccess();
        WaitUntil([&] { return tally.Characters() >= flood; }, kFloodLimit);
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

    // Refusals the list tells of, from this address or (when empty) from any: a line
    // "<address>refused" counts one, "<address>refused (xN)" counts N.
    std::size_t RefusalsShown(const std::string& address = {}) const {
        const std::string refused = Messages::ClientRefused;
        std::size_t count = 0;
        for (const std::string& line : MessageLines()) {
            const std::size_t at = line.find(refused);
            if (at == std::string::npos || (!address.empty() && line.substr(0, at) != address))
                continue;
            const std::string rest = line.substr(at + refused.size());
            const std::string open = Messages::RefusalCountOpen;
            count += rest.empty() ? 1 : std::stoul(rest.substr(open.size()));
        }
        return count;
    }
};

TEST_F(UpdateServerLoad, EveryCharacterOfTenMegabytesOfStatusTextIsShown) {
    ExpectEveryCharacterShown(10 * 1024 * 1024);
}

TEST_F(UpdateServerLoad, TheMessageListKeepsOnlyItsNewestLines) {
    // About twenty thousand lines of fifty characters.
    ExpectEveryCharacterShown(1000 * 1000);
    const std::vector<std::string> lines = MessageLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(MessageList::kMostLines));
    // The oldest lines (the password line, the join) are gone; the newest are status text.
    EXPECT_EQ(CountLines(m_pcsAddress + Messages::ClientJoined), 0u);
    StatusTextTally kept(m_pcsAddress);
    for (const std::string& line : lines)
        kept.Add(line);
    EXPECT_EQ(kept.Lines(), lines.size());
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
    EXPECT_EQ(RefusalsShown(), tally.fromStrangers);
    // Repeated refusals fold into one line for each stranger's address.
    EXPECT_LE(MessageLines().size(), Strangers().size() + tally.fromPcs + 10);
    EXPECT_EQ(CountLines(m_pcsAddress + Messages::ClientJoined), tally.fromPcs + 1);
    if (ResidentMemoryShowsGrowth()) {
        EXPECT_LT(ResidentKib(), residentBefore + kChurnGrowthLimitKib)
            << "from " << residentBefore << " KiB";
    }
    // Neither a refused stranger nor a closed PCS connection leaves a descriptor behind; the
    // last closed one may still wait for the next connection to be let go of.
    EXPECT_LE(OpenDescriptorCount(), descriptorsBefore + 1);

    ReconnectPcs();
    const std::filesystem::path firmware = MakeFirmware(kFirmwareSize);
    ChooseFirmware(firmware);
    UpdateNow();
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

    UpdateNow();
    updating = false;
    const ChurnTally tally = Await(strangers);

    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_GE(tally.fromStrangers, 1u);
    EXPECT_EQ(tally.notConnected, 0u);
    EXPECT_EQ(tally.bytesToStrangers, 0u);
    EXPECT_EQ(tally.strangersClosedByServer, tally.fromStrangers);
    EXPECT_EQ(RefusalsShown(stranger), tally.fromStrangers);
    const std::optional<PcsSimEvent> received = WaitForFirmware(kSlowFirmwareSize);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

} // namespace
