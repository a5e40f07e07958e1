// The progress bar over ranges of any size a file can have.
#include "platform/ProgressCtrl.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class ProgressBar : public ::testing::Test {
protected:
    // The bar is looked up by its object name, because the tests read the Qt widget itself and not
    // the wrapper's idea of it.
    void SetUp() override {
        m_window.Attach(&m_parent);
        m_progress.Create(0, RECT{35, 130, 375, 155}, &m_window, 100);
        m_bar = m_parent.findChild<QProgressBar*>("IDC_UPDATE_PROGRESS");
        ASSERT_NE(m_bar, nullptr);
    }
    // The filled share from 0 to 1, whatever steps the bar uses inside. It needs a maximum above
    // the minimum.
    double Shown() const {
        return static_cast<double>(m_bar->value() - m_bar->minimum()) /
               (m_bar->maximum() - m_bar->minimum());
    }

    // Declared first so that it is destroyed after the wrappers that refer to it.
    QWidget m_parent;
    CWnd m_window;
    CProgressCtrl m_progress;
    QProgressBar* m_bar = nullptr;
};

TEST_F(ProgressBar, ARangeBeyond2GiBIsShownInProportion) {
    // About 5.4 billion, too large for the int that QProgressBar counts in, so the position must
    // be scaled down.
    const std::int64_t length = 5LL * 1024 * 1024 * 1024 + 7;
    m_progress.SetRange64(0, length);
    m_progress.SetPos64(length / 4);
    EXPECT_NEAR(Shown(), 0.25, 0.002); // within one step of the bar
    m_progress.SetPos64(length);
    EXPECT_DOUBLE_EQ(Shown(), 1.0);
}

TEST_F(ProgressBar, AScreenReaderReadsItsNameAndHowFarItHasCome) {
    const std::int64_t length = 3LL * 1024 * 1024 * 1024;
    m_progress.SetRange64(0, length);
    m_progress.SetPos64(length / 2);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_bar);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "Update progress");
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    // Uses the reader's own limits, since the scaled value means nothing without them.
    const double shown = (value->currentValue().toDouble() - value->minimumValue().toDouble()) /
                         (value->maximumValue().toDouble() - value->minimumValue().toDouble());
    EXPECT_NEAR(shown, 0.5, 0.002);
}

// If both ends of the bar were 0, Shown would divide zero by zero and the comparison would fail.
TEST_F(ProgressBar, AnEmptyRangeShowsAnEmptyBar) {
    m_progress.SetRange64(0, 0);
    m_progress.SetPos64(0);
    EXPECT_DOUBLE_EQ(Shown(), 0.0);
}

TEST_F(ProgressBar, TheBarIsGoneOnceDestroyed) {
    m_progress.DestroyWindow();
    // Searches the parent again, as m_bar must not be used after DestroyWindow.
    EXPECT_EQ(m_parent.findChild<QProgressBar*>("IDC_UPDATE_PROGRESS"), nullptr);
}

} // namespace
