// One "UPDATE NOW" for a site: every PCS given access since the last update receives the
// file, each at its own pace, and one that fails or lags holds up none of the others.
#include "FirmwareUpdateFixture.h"

#include "PlainConnection.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"
#include "session/SiteUpdate.h"

#include <algorithm>
#include <arpa/inet.h>
#include <future>
#include <set>

using namespace std::chrono_literals;

namespace {

class SiteUpdate : public FirmwareUpdateFixture {
protected:
    void StartSite(int count, const std::vector<std::string>& perPcs = {},
                   const std::vector<std::string>& localAddresses = {UniqueLoopbackAddress(2)}) {
        SimulatedSite site = StartSimulatedSite(count, 10, kAccessCode, perPcs);
        m_site = site.addresses;
        m_pcs = std::move(site.sim);
        m_pcsAddress = m_site.front();
        OpenWindow(localAddresses);
        StartServer();
    }
    // "PCS IP" on each PCS in turn, and "Send password" for it.
    void GrantEach() {
        for (const std::string& pcs : m_site) {
            SetAddressText("IDC_PCS_IP", pcs);
            ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(kAccessCode, Messages::PasswordSent));
            ASSERT_TRUE(WaitForLine(pcs + Messages::ClientJoined, 5s));
        }
    }
    std::optional<PcsSimEvent> WholeFileAt(const std::string& pcs, std::size_t size) {
        return WaitForWholeFile(*m_pcs, pcs, size);
    }

    std::vector<std::string> m_site;
};

TEST_F(SiteUpdate, EveryPcsGrantedReceivesTheWholeFile) {
    StartSite(3);
    GrantEach();
    const std::size_t size = 1024 * 1024 + 7;
    const std::filesystem::path firmware = MakeFirmware(size);
    ChooseFirmware(firmware);
    UpdateNow();
    for (const std::string& pcs : m_site) {
        const std::optional<PcsSimEvent> received = WholeFileAt(pcs, size);
        ASSERT_TRUE(received) << pcs;
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware)) << pcs;
        EXPECT_EQ(CountLines(pcs + ": " + Messages::FirmwareSent), 1u) << pcs;
    }
    EXPECT_EQ(MessageLines().back(), Messages::WaitForHmi);
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u);
}

TEST_F(SiteUpdate, APcsThatFailsLeavesTheOthersUpdatedAndOneBoxSaysSo) {
    // The second PCS drops its connection early in the file.
    const std::string failing = UniqueLoopbackAddress(11);
    StartSite(3, {"--for", failing, "--drop-after", "100000"});
    GrantEach();
    const std::size_t size = 4 * 1024 * 1024;
    const std::filesystem::path firmware = MakeFirmware(size);
    ChooseFirmware(firmware);
    UpdateNow();
    EXPECT_EQ(BoxTexts().back(), Messages::ConnectionDown);
    EXPECT_EQ(CountLines(failing + ": " + Messages::ConnectionDown), 1u);
    EXPECT_EQ(CountLines(Messages::WaitForHmi), 0u);
    for (const std::string& pcs : {m_site[0], m_site[2]}) {
        const std::optional<PcsSimEvent> received = WholeFileAt(pcs, size);
        ASSERT_TRUE(received) << pcs;
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    }
}

// The fast PCS has its whole file, and its line says so, while the slow one is still far
// from the end: the slowest does not set the pace.
TEST_F(SiteUpdate, ASlowPcsDoesNotSlowAFastOne) {
    StartSite(2, {"--for", UniqueLoopbackAddress(11), "--read-rate", "500000"});
    GrantEach();
    const std::size_t size = 8 * 1024 * 1024;
    ChooseFirmware(MakeFirmware(size));
    Click("IDC_UPDATE_NOW");
    ASSERT_TRUE(
        WaitUntil([&] { return CountLines(m_site[0] + ": " + Messages::FirmwareSent) == 1; }, 60s));
    // The slow one's transfer still runs: its end can only come after this.
    EXPECT_FALSE(UpdateEnded());
    EXPECT_EQ(CountLines(m_site[1] + ": " + Messages::FirmwareSent), 0u);
    Window()->close();
}

// The second PCS answers the right model only to the second adapter: the update server opens
// there too, and the first PCS, connected back to the first adapter, keeps its connection.
TEST_F(SiteUpdate, APcsFoundBehindAnotherAdapterLeavesTheFirstOneItsFile) {
    const std::string secondAdapter = UniqueLoopbackAddress(3);
    const std::string behindSecond = UniqueLoopbackAddress(11);
    StartSite(2,
              {"--for", behindSecond, "--identity", "XYZ999", "--for", behindSecond,
               "--identity-for", secondAdapter + "=MVQ417"},
              {UniqueLoopbackAddress(2), secondAdapter});
    GrantEach();
    // The window still tells of the move as it always did.
    const std::vector<std::string> boxes = BoxTexts();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), Messages::ServerReinstituted), 1);
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), secondAdapter);
    const std::size_t size = 512 * 1024 + 3;
    const std::filesystem::path firmware = MakeFirmware(size);
    ChooseFirmware(firmware);
    UpdateNow();
    for (const std::string& pcs : m_site) {
        const std::optional<PcsSimEvent> received = WholeFileAt(pcs, size);
        ASSERT_TRUE(received) << pcs;
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware)) << pcs;
        EXPECT_EQ(CountLines(pcs + ": " + Messages::FirmwareSent), 1u) << pcs;
    }
}

TEST_F(SiteUpdate, AHostWithoutAGrantGetsNothing) {
    StartSite(2);
    // Only the first PCS is given access; the second connects of its own accord.
    SetAddressText("IDC_PCS_IP", m_site[0]);
    ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(kAccessCode, Messages::PasswordSent));
    ASSERT_TRUE(WaitForLine(m_site[0] + Messages::ClientJoined, 5s));
    SetAddressText("IDC_PCS_IP", m_site[1]);
    PlainConnection ungranted(m_site[1], AddressText("IDC_SERVER_IP"), 6000, 3s);
    ASSERT_TRUE(ungranted.Connected());
    ASSERT_TRUE(WaitForLine(m_site[1] + Messages::ClientJoined, 5s));
    const std::size_t size = 300 * 1024;
    ChooseFirmware(MakeFirmware(size));
    UpdateNow();
    EXPECT_EQ(MessageLines().back(), Messages::WaitForHmi);
    std::future<PlainConnection::Received> got =
        std::async(std::launch::async, [&] { return ungranted.ReadUntilClosed(30s); });
    m_dialog.reset();
    EXPECT_EQ(got.get().bytes, 0u);
}

// "UPDATE NOW" while another PCS's handshake is still under way: the update ends with its own
// stream, and the PCS given access meanwhile waits for the next update.
TEST_F(SiteUpdate, AnUpdateEndsWithItsOwnStreamWhileAnotherPcsIsGivenAccess) {
    const std::string late = UniqueLoopbackAddress(11);
    StartSite(2, {"--for", late, "--fault", "late", "--fault-delay-ms", "3000"});
    SetAddressText("IDC_PCS_IP", m_site[0]);
    ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(kAccessCode, Messages::PasswordSent));
    ASSERT_TRUE(WaitForLine(m_site[0] + Messages::ClientJoined, 5s));
    const std::size_t size = 4096;
    ChooseFirmware(MakeFirmware(size));
    SetAddressText("IDC_PCS_IP", late);
    SendPassword(kAccessCode);
    ASSERT_FALSE(m_dialog->IsAccessArmed());
    UpdateNow();
    ASSERT_TRUE(WholeFileAt(m_site[0], size));
    EXPECT_TRUE(WaitForLine(Messages::FirmwareSent, 15s)) << ::testing::PrintToString(BoxTexts());
    // The late PCS is given access after all, and was sent nothing.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return std::count_if(m_boxes.begin(), m_boxes.end(), [](const auto& box) {
                       return box.text == Messages::PasswordSent;
                   }) == 2;
        },
        15s));
    for (const PcsSimEvent& received : m_pcs->EventsNamed("firmware"))
        EXPECT_EQ(received.Get("pcs"), m_site[0]);
}

// The staged job itself, without a window: what it decides after each PCS's outcome.
class SiteUpdateStages : public FirmwareUpdateFixture, private SiteUpdateListener {
protected:
    static std::uint32_t NetworkOrder(const std::string& address) {
        in_addr parsed{};
        ::inet_pton(AF_INET, address.c_str(), &parsed);
        return parsed.s_addr;
    }
    void StartJob(SiteUpdateSettings settings, const std::vector<std::string>& perPcs) {
        ASSERT_NO_FATAL_FAILURE(StartSite(settings, perPcs));
        m_job->Run(Addresses(), kAccessCode, m_firmware);
    }
    // The job as the window drives it: the server here, then access and updates step by step.
    void StartSteps() {
        SiteUpdateSettings settings;
        settings.askAfterFirstGroup = true;
        ASSERT_NO_FATAL_FAILURE(StartSite(settings, {}));
        ASSERT_EQ(m_job->StartServer(*m_serverAddress), ServerStartOutcome::Listening);
    }
    void StartSite(SiteUpdateSettings settings, const std::vector<std::string>& perPcs) {
        SimulatedSite site = StartSimulatedSite(3, 10, kAccessCode, perPcs);
        m_site = site.addresses;
        m_pcs = std::move(site.sim);
        settings.serverAddress = m_serverAddress = NetworkOrder(UniqueLoopbackAddress(2));
        SiteUpdateListener& listener = *this;
        m_job = std::make_unique<::SiteUpdate>(listener, settings, m_journal);
        m_firmware = std::make_shared<FirmwareImage>(MakeFirmware(m_size).string());
        bool hashed = false;
        m_firmware->Hash([&hashed](FirmwareReading, const std::string&) { hashed = true; });
        ASSERT_TRUE(WaitUntil([&] { return hashed; }, 10s));
    }
    std::vector<std::uint32_t> Addresses() const {
        std::vector<std::uint32_t> pcs;
        for (const std::string& address : m_site)
            pcs.push_back(NetworkOrder(address));
        return pcs;
    }
    // Given access and connected back, ready for its stream.
    bool Connected(const std::vector<std::uint32_t>& pcs) const {
        return std::all_of(pcs.begin(), pcs.end(),
                           [&](std::uint32_t one) { return m_connected.count(one) != 0; });
    }
    const SitePcsOutcome* OutcomeOf(std::uint32_t pcs) const {
        const auto found = std::find_if(m_outcomes.begin(), m_outcomes.end(),
                                        [&](const SitePcsOutcome& one) { return one.pcs == pcs; });
        return found == m_outcomes.end() ? nullptr : &*found;
    }

    JobJournal m_journal{"kestrel", [](const std::string&) {
                         }};
    std::unique_ptr<::SiteUpdate> m_job;
    std::vector<std::string> m_site;
    std::vector<SitePcsOutcome> m_outcomes;
    std::optional<std::size_t> m_waitingOthers;
    bool m_finished = false;
    std::set<std::uint32_t> m_connected;
    const std::size_t m_size = 256 * 1024;
    std::shared_ptr<FirmwareImage> m_firmware;
    std::optional<std::uint32_t> m_serverAddress;

private:
    void OnServerStarted(ServerStartOutcome, std::uint32_t, bool) override {}
    void OnCodeChecked(bool) override {}
    void OnPeerRefused(std::uint32_t) override {}
    void OnPhase(const SitePhaseReport& report) override {
        if (report.phase == SitePhase::ConnectedBack)
            m_connected.insert(report.pcs);
    }
    void OnPcsText(std::uint32_t, const std::string&) override {}
    void OnProgress(std::uint32_t, std::uint64_t) override {}
    void OnOutcome(const SitePcsOutcome& outcome) override { m_outcomes.push_back(outcome); }
    void OnFirstGroupDone(std::size_t others) override { m_waitingOthers = others; }
    void OnFinished(const std::vector<SitePcsOutcome>&) override { m_finished = true; }
};

// The limit stops new contacts, not the PCS already under way: the first fails during its
// stream, after the code it proved let the others' handshakes start.
TEST_F(SiteUpdateStages, ThePcsUnderWayFinishWhenTheLimitIsReached) {
    SiteUpdateSettings settings;
    settings.failureLimit = 1;
    ASSERT_NO_FATAL_FAILURE(
        StartJob(settings, {"--for", UniqueLoopbackAddress(10), "--drop-after", "100000"}));
    ASSERT_TRUE(WaitUntil([&] { return m_finished; }, 60s));
    ASSERT_EQ(m_outcomes.size(), 3u);
    for (const SitePcsOutcome& outcome : m_outcomes) {
        const bool first = outcome.pcs == NetworkOrder(m_site[0]);
        EXPECT_EQ(outcome.Succeeded(), !first) << m_site[first ? 0 : 1];
        EXPECT_FALSE(outcome.notStarted);
    }
}

// Held after the first group: a stop ends the others as not started, and a late go-on is
// nothing.
TEST_F(SiteUpdateStages, AStopWhileTheOthersWaitLeavesThemNotStarted) {
    SiteUpdateSettings settings;
    settings.firstGroup = 1;
    settings.askAfterFirstGroup = true;
    ASSERT_NO_FATAL_FAILURE(StartJob(settings, {}));
    ASSERT_TRUE(WaitUntil([&] { return m_waitingOthers.has_value(); }, 60s));
    EXPECT_EQ(*m_waitingOthers, 2u);
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_TRUE(m_outcomes[0].Succeeded());
    m_job->Stop();
    m_job->Continue();
    ASSERT_TRUE(m_finished);
    ASSERT_EQ(m_outcomes.size(), 3u);
    for (std::size_t index = 1; index < 3; ++index) {
        ASSERT_TRUE(m_outcomes[index].notStarted) << m_site[index];
        EXPECT_EQ(m_outcomes[index].notStarted->reason, NotStartedReason::Stopped);
        EXPECT_FALSE(m_outcomes[index].handshake);
    }
}

// Step by step, as the window goes: a staged access run's PCS are its own. One given access by
// an earlier run and left out ends as not started, and gets nothing beside the first group.
TEST_F(SiteUpdateStages, AStagedAccessRunEndsTheEarlierGrantItLeavesOut) {
    ASSERT_NO_FATAL_FAILURE(StartSteps());
    const std::vector<std::uint32_t> pcs = Addresses();
    ASSERT_TRUE(m_job->GiveAccess({pcs[0]}, kAccessCode));
    ASSERT_TRUE(WaitUntil([&] { return Connected({pcs[0]}); }, 20s));
    m_job->SetStages(1, std::nullopt);
    ASSERT_TRUE(m_job->GiveAccess({pcs[1], pcs[2]}, kAccessCode));
    ASSERT_EQ(m_outcomes.size(), 1u);
    ASSERT_TRUE(m_outcomes[0].notStarted);
    EXPECT_EQ(m_outcomes[0].pcs, pcs[0]);
    EXPECT_TRUE(m_finished) << "the earlier run ends with the PCS it left out";
    m_finished = false;
    ASSERT_TRUE(WaitUntil([&] { return Connected({pcs[1]}); }, 20s));
    EXPECT_TRUE(m_job->HoldsPcsBack());
    ASSERT_TRUE(m_job->StartUpdate(m_firmware));
    ASSERT_TRUE(WaitUntil([&] { return m_waitingOthers.has_value(); }, 60s));
    EXPECT_EQ(*m_waitingOthers, 1u);
    m_job->Continue();
    ASSERT_TRUE(WaitUntil([&] { return m_finished; }, 60s));
    for (const std::uint32_t one : {pcs[1], pcs[2]}) {
        ASSERT_NE(OutcomeOf(one), nullptr);
        EXPECT_TRUE(OutcomeOf(one)->Succeeded());
    }
    m_pcs->Stop();
    for (const PcsSimEvent& received : m_pcs->EventsNamed("firmware"))
        EXPECT_NE(received.Get("pcs"), m_site[0]);
}

// "Send password" again while the others wait for the first: they join the new run, and an
// unstaged one gives every PCS access and streams to all at once, without the question.
TEST_F(SiteUpdateStages, AccessGivenAgainWhileTheOthersWaitTakesThemAlong) {
    ASSERT_NO_FATAL_FAILURE(StartSteps());
    const std::vector<std::uint32_t> pcs = Addresses();
    m_job->SetStages(1, std::nullopt);
    ASSERT_TRUE(m_job->GiveAccess(pcs, kAccessCode));
    ASSERT_TRUE(WaitUntil([&] { return Connected({pcs[0]}); }, 20s));
    ASSERT_TRUE(m_job->HoldsPcsBack());
    m_job->SetStages(0, std::nullopt);
    ASSERT_TRUE(m_job->GiveAccess(pcs, kAccessCode));
    EXPECT_FALSE(m_job->HoldsPcsBack());
    ASSERT_TRUE(WaitUntil([&] { return Connected(pcs); }, 20s));
    EXPECT_TRUE(m_outcomes.empty());
    ASSERT_TRUE(m_job->StartUpdate(m_firmware));
    ASSERT_TRUE(WaitUntil([&] { return m_finished; }, 60s));
    ASSERT_EQ(m_outcomes.size(), 3u);
    for (const SitePcsOutcome& outcome : m_outcomes)
        EXPECT_TRUE(outcome.Succeeded());
    EXPECT_FALSE(m_waitingOthers);
}

} // namespace
