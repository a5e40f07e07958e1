// "Connect": the batch link to the PCS that batch setting writes over.
#include "BatchSettingFixture.h"

#include "res/Messages.h"

#include <QTimer>

using namespace std::chrono_literals;

namespace {

using BatchConnect = BatchSettingFixture;

constexpr auto kEventWait = 2s;

// The simulator reports the close on its own time, so this waits up to 2 s for the event instead
// of looking once.
bool SawClose(PcsSimProcess& pcs) {
    return pcs.WaitForEvent("closed", kEventWait).has_value();
}

TEST_F(BatchConnect, EnablesBatchSettingAndPutsTheFirstLocalAddressBack) {
    StartPcs();
    const std::string firstLocal = UniqueLoopbackAddress(2);
    UseLocalAddresses(firstLocal + "," + UniqueLoopbackAddress(3));
    OpenDialog();
    ASSERT_FALSE(IsEnabled("IDC_BATCH_SETTING"));
    // This address is in neither place of the local list, so finding firstLocal in the field
    // afterwards proves that connecting put it there.
    SetAddressText("IDC_SERVER_IP", UniqueLoopbackAddress(4));
    ConnectTo(m_pcsAddress);
    EXPECT_TRUE(IsEnabled("IDC_BATCH_SETTING"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), firstLocal);
    EXPECT_TRUE(m_pcs->WaitForEvent("connection", kEventWait));
}

// A refusal is known at once: its box comes before a much shorter wait than the 2 s ends,
// with the text of a link that did not answer.
TEST_F(BatchConnect, SaysAtOnceWhereNothingListens) {
    OpenDialog();
    bool shortWaitEnded = false;
    QTimer::singleShot(1s, [&] { shortWaitEnded = true; });
    // No simulator runs in this test, so the loopback address refuses the connection instead of
    // leaving it unanswered.
    ConnectTo(UniqueLoopbackAddress(3));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchConnectTimeout});
    EXPECT_FALSE(shortWaitEnded);
    EXPECT_FALSE(IsEnabled("IDC_BATCH_SETTING"));
}

TEST_F(BatchConnect, SecondConnectClosesTheFirstLinkAndTheRunUsesTheSecond) {
    StartPcs();
    const std::string secondAddress = UniqueLoopbackAddress(2);
    // Built directly because StartPcs keeps its simulator in m_pcs, which here still holds the
    // first one.
    PcsSimProcess secondPcs({"--address", secondAddress});
    WriteList("4096\n7\n");
    Connect();
    ConnectTo(secondAddress);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{});
    EXPECT_TRUE(SawClose(*m_pcs));
    RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    // Both simulators are stopped before their events are counted, so that a late request cannot
    // be missed.
    secondPcs.Stop();
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(secondPcs), (std::vector<WrittenRegister>{{4096, 7}}));
    EXPECT_EQ(RequestsSeenBy(*m_pcs), 0u);
}

TEST_F(BatchConnect, FailedConnectAfterAGoodOneLeavesNoLinkForTheRun) {
    StartPcs();
    WriteList("4096\n7\n");
    Connect();
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING")) << ::testing::PrintToString(BoxTexts());
    ConnectTo(UniqueLoopbackAddress(3));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchConnectTimeout});
    EXPECT_TRUE(SawClose(*m_pcs));
    // The button stays usable after the failed connect, so the run can be started and has to find
    // out for itself that there is no link.
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING"));
    RunBatch();
    // BoxTexts still holds the box of the failed connect, so the run's own box comes second.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::BatchConnectTimeout, Messages::BatchFailed}));
    m_pcs->Stop();
    // Zero requests show that the run did not fall back on the earlier good link.
    EXPECT_EQ(RequestsSeenBy(*m_pcs), 0u);
}

// The run writes over the link of the last "Connect": while the field shows another PCS the
// button waits, and the run's line names the PCS written to.
TEST_F(BatchConnect, BatchSettingWaitsWhileTheFieldShowsAnotherPcsThanTheLinkedOne) {
    StartPcs();
    const std::string shownAddress = UniqueLoopbackAddress(2);
    // A second simulator really listens at the shown address, so a run that followed the field
    // instead of the link would leave requests there.
    PcsSimProcess shownPcs({"--address", shownAddress});
    WriteList("4096\n7\n");
    Connect();
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING")) << ::testing::PrintToString(BoxTexts());
    SetAddressText("IDC_BATCH_PCS_IP", shownAddress);
    EXPECT_FALSE(IsEnabled("IDC_BATCH_SETTING"));
    // "Connect" stays usable, so the user can still link to the PCS now shown.
    EXPECT_TRUE(IsEnabled("IDC_CONNECT"));
    // Typing the linked address back is enough to free the button; no new connect is needed.
    SetAddressText("IDC_BATCH_PCS_IP", m_pcsAddress);
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING"));
    RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    const std::vector<std::string> lines = MessageLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), m_pcsAddress + ": " + Messages::BatchComplete),
              lines.end())
        << ::testing::PrintToString(lines);
    m_pcs->Stop();
    shownPcs.Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs), (std::vector<WrittenRegister>{{4096, 7}}));
    EXPECT_EQ(RequestsSeenBy(shownPcs), 0u);
}

} // namespace
