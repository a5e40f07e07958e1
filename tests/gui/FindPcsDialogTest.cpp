// The "Find PCS" dialog driven as an engineer drives it, by its controls' names: a range with
// a simulated site scanned, the right model ticked, "Add found" handing the ticked PCS back,
// and "Stop" ending a scan at once.
#include "GeneratedAccessCode.h"
#include "PlainConnection.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "app/FindPcsDlg.h"
#include "platform/Afx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

std::uint32_t HostOrder(const std::string& address) {
    in_addr parsed{};
    ::inet_pton(AF_INET, address.c_str(), &parsed);
    return ntohl(parsed.s_addr);
}

std::string SlotRange(int first, int last) {
    const std::string to = UniqueLoopbackAddress(last);
    return UniqueLoopbackAddress(first) + "-" + to.substr(to.rfind('.') + 1);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The control a screen reader announces by this name: its accessible name, or a button's text.
template <class Widget> Widget* Named(QWidget* window, const char* name) {
    for (Widget* widget : window->findChildren<Widget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if (widget->accessibleName() == name || (button && button->text() == name))
            return widget;
    }
    ADD_FAILURE() << "no control named " << name;
    return nullptr;
}

class FindPcsDialog : public ::testing::Test {
protected:
    QWidget* Window() { return m_dialog.GetSafeHwnd(); }
    QTreeWidget* Results() { return Named<QTreeWidget>(Window(), "Results"); }
    void Press(const char* name) {
        QTest::mouseClick(Named<QAbstractButton>(Window(), name), Qt::LeftButton);
    }
    bool ScanEnded() {
        return Named<QAbstractButton>(Window(), "Scan")->isEnabled() &&
               !Named<QAbstractButton>(Window(), "Stop")->isEnabled();
    }
    void ScanRange(const std::string& range) {
        auto* edit = Named<QLineEdit>(Window(), "Range");
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(range));
        Press("Scan");
    }

    CFindPcsDlg m_dialog{HostOrder("127.0.0.77")};
};

// Two refused addresses on each side of four PCS, one of them another model.
TEST_F(FindPcsDialog, FindsExactlyThePcsOfTheRightModelAndAddsTheTickedOnes) {
    SimulatedSite site = StartSimulatedSite(
        4, 50, GeneratedAccessCode(), {"--for", UniqueLoopbackAddress(52), "--identity", "ZX900"});
    INT_PTR result = 0;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(Named<QLineEdit>(Window(), "Range")->text().toStdString(), "127.0.0.0/24");
        ScanRange(SlotRange(48, 55));
        ASSERT_TRUE(WaitUntil([&] { return ScanEnded(); }, 30s));
        auto* progress = Named<QProgressBar>(Window(), "Progress");
        EXPECT_EQ(progress->value(), progress->maximum());

        QTreeWidget* results = Results();
        ASSERT_EQ(results->topLevelItemCount(), 4);
        for (int row = 0; row < 4; ++row) {
            const QTreeWidgetItem* item = results->topLevelItem(row);
            const bool other = item->text(0).toStdString() == UniqueLoopbackAddress(52);
            EXPECT_EQ(item->text(1).toStdString(), other ? "ZX900" : "MVQ417");
            EXPECT_EQ(item->checkState(0), other ? Qt::Unchecked : Qt::Checked);
            EXPECT_TRUE(item->text(2).endsWith(" ms"));
        }
        Press("Add found");
    });
    result = m_dialog.DoModal();

    EXPECT_EQ(result, IDOK);
    const std::vector<std::uint32_t> expected = {HostOrder(UniqueLoopbackAddress(50)),
                                                 HostOrder(UniqueLoopbackAddress(51)),
                                                 HostOrder(UniqueLoopbackAddress(53))};
    EXPECT_EQ(m_dialog.Chosen(), expected);
}

// Forty silent PCS: the first 32 wait out their reply, the other 8 only after them. A stop
// in the first wait ends the scan; once the second wave's time has passed, a marker
// connection finds the simulator has seen none of it.
TEST_F(FindPcsDialog, StopEndsTheScanAtOnce) {
    SimulatedSite site = StartSimulatedSite(40, 60, GeneratedAccessCode(), {"--fault", "silent"});
    m_dialog.Create();
    ScanRange(SlotRange(60, 99));
    // The scan runs on this thread's event loop: the wait keeps it turning.
    ASSERT_TRUE(WaitUntil([&] { return !site.sim->EventsNamed("request").empty(); }, 20s));
    Press("Stop");
    EXPECT_TRUE(ScanEnded());

    bool secondWaveDue = false;
    QTimer::singleShot(2 * PcsScan::kLimits.reply, [&] { secondWaveDue = true; });
    ASSERT_TRUE(WaitUntil([&] { return secondWaveDue; }, 20s));
    const std::string marker = UniqueLoopbackAddress(30);
    PlainConnection connection(marker, site.addresses[0], 502, 5s);
    ASSERT_TRUE(site.sim->WaitForEvent(
        [&](const PcsSimEvent& event) {
            return event.Get("event") == "connection" && event.Get("peer") == marker;
        },
        10s));
    EXPECT_LE(site.sim->EventsNamed("connection").size(), PcsScan::kAtOnce + 1);
    EXPECT_LT(Results()->topLevelItemCount(), 1);
    m_dialog.OnCancel();
}

} // namespace
