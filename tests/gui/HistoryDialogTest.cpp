// The window's history over a journal written by the test: newest first, a filter that
// narrows to one PCS, each PCS's latest firmware, and rows copied as text.
#include "app/HistoryDlg.h"
#include "journal/JournalLine.h"
#include "journal/JournalPath.h"
#include "platform/ListCtrl.h"
#include "res/resource.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Builds a record of a 4096-byte file. The outcome follows from the acknowledged bytes: 4096 gives
// "done", and 100, as in the last record below, gives "failed".
JournalRecord Record(const char* pcs, const char* time, const char* file, std::int64_t acked) {
    JournalRecord record;
    record.time = QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate).toUTC();
    record.frontEnd = "kestrel";
    record.version = "1.0";
    record.user = "engineer";
    record.localAddress = "127.0.0.1";
    record.pcsAddress = pcs;
    record.fileName = file;
    // The character at index 7 is the digit in the name, so "pcs-fw-2.bin" gets a hash of 64 twos
    // and tests can tell the files apart by it. A file name passed here must be long enough to
    // have that character.
    record.fileSha256 = std::string(64, file[7]);
    record.fileBytes = 4096;
    record.bytesAcknowledged = acked;
    record.outcome = acked == 4096 ? "done" : "failed";
    record.message = "-";
    return record;
}

// Written oldest first, as the front ends append them.
const JournalRecord kRecords[] = {
    Record("127.0.0.2", "2026-12-01T08:00:00Z", "pcs-fw-1.bin", 4096),
    Record("127.0.0.3", "2026-12-02T08:00:00Z", "pcs-fw-1.bin", 4096),
    Record("127.0.0.30", "2026-12-03T08:00:00Z", "pcs-fw-2.bin", 4096),
    Record("127.0.0.3", "2026-12-04T08:00:00Z", "pcs-fw-2.bin", 100),
};

class HistoryDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrel-history-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_STATE_HOME", m_folder.c_str(), 1);
        // The path is asked for only after XDG_STATE_HOME is set, so that the journal lands in the
        // test's folder and not in the user's own state folder.
        std::filesystem::create_directories(std::filesystem::path(JournalFilePath()).parent_path());
        std::ofstream journal(JournalFilePath());
        for (const JournalRecord& record : kRecords)
            journal << FormatJournalLine(record) << '\n';
        // A line cut off inside a string, which the dialog has to skip without losing the four
        // good records before it.
        journal << "{\"damaged\n";
        // Closing flushes the stream. The dialog is created only afterwards, so it finds the
        // complete journal.
        journal.close();
        m_dialog.Create();
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        std::filesystem::remove_all(m_folder);
    }

    // Gives the first widget of this type with the name. A miss is recorded as a test failure and
    // gives null.
    template <class Widget> Widget* Named(const char* accessibleName) const {
        for (Widget* widget : m_dialog.GetSafeHwnd()->findChildren<Widget*>())
            if (widget->accessibleName() == QString::fromUtf8(accessibleName))
                return widget;
        ADD_FAILURE() << accessibleName;
        return nullptr;
    }
    // Each row as "PCS file outcome".
    std::vector<std::string> Rows() const {
        auto* table = Named<QTreeWidget>("History");
        std::vector<std::string> rows;
        for (int row = 0; row < table->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = table->topLevelItem(row);
            // Columns 1, 3 and 5 are PCS, File and Outcome, counted from 0 in the order of the
            // headings that Copy writes.
            rows.push_back(
                (item->text(1) + ' ' + item->text(3) + ' ' + item->text(5)).toStdString());
        }
        return rows;
    }
    void Click(const char* name) {
        QTest::mouseClick(Named<QAbstractButton>(name), Qt::LeftButton);
    }

    std::filesystem::path m_folder;
    CHistoryDlg m_dialog;
};

TEST_F(HistoryDialog, ShowsTheRecordsNewestFirstPastADamagedLine) {
    EXPECT_EQ(m_dialog.GetSafeHwnd()->windowTitle(), "History");
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "127.0.0.3 pcs-fw-2.bin failed", "127.0.0.30 pcs-fw-2.bin done",
                          "127.0.0.3 pcs-fw-1.bin done", "127.0.0.2 pcs-fw-1.bin done"}));
}

TEST_F(HistoryDialog, TheFilterNarrowsToOnePcsAndLatestShowsWhatEachPcsRuns) {
    QTest::keyClicks(Named<QLineEdit>("Filter by PCS"), "127.0.0.3");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"127.0.0.3 pcs-fw-2.bin failed",
                                                "127.0.0.3 pcs-fw-1.bin done"}));
    Click("Latest per PCS");
    // The newest record of this PCS is a failure, so the row keeps the last file that was fully
    // acknowledged, pcs-fw-1.bin, and its outcome adds the later failed attempt with time and
    // file.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "127.0.0.3 pcs-fw-1.bin done; since then failed 2026-12-04T08:00:00Z "
                          "pcs-fw-2.bin"}));
    Named<QLineEdit>("Filter by PCS")->clear();
    // "Latest per PCS" is still on, so the four records give one row for each of the three
    // addresses.
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(HistoryDialog, CopyPutsTheSelectedRowsOrAllShownOnTheClipboardAsTabSeparatedText) {
    const std::string headings = "Time\tPCS\tJob\tFile\tSHA-256\tOutcome\tUser\tFront end\n";
    const std::string newest = "2026-12-04T08:00:00Z\t127.0.0.3\tfirmware\tpcs-fw-2.bin\t" +
                               std::string(64, '2') + "\tfailed\tengineer\tkestrel\n";
    const std::string oldest = "2026-12-01T08:00:00Z\t127.0.0.2\tfirmware\tpcs-fw-1.bin\t" +
                               std::string(64, '1') + "\tdone\tengineer\tkestrel\n";
    // Emptied first, so that text left from earlier can't pass for the copy.
    QApplication::clipboard()->clear();
    Click("Copy");
    const std::string all = QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(all.starts_with(headings + newest)) << all;
    EXPECT_TRUE(all.ends_with(oldest)) << all;
    // One line of headings and four records; the damaged line adds nothing.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 5) << all;
    auto* table = Named<QTreeWidget>("History");
    // Rows 0 and 3 are the newest and the oldest. With a selection only those are copied, in the
    // order shown and without the two rows between them.
    table->topLevelItem(0)->setSelected(true);
    table->topLevelItem(3)->setSelected(true);
    Click("Copy");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), headings + newest + oldest);
}

// Every control answers to its own words, in the order the engineer tabs through them.
TEST_F(HistoryDialog, TheControlsAreNamedByTheirTextsInTabOrder) {
    const char* names[] = {"Filter by PCS", "Latest per PCS", "History", "Copy", "Close"};
    QWidget* window = m_dialog.GetSafeHwnd();
    for (const char* name : names) {
        // Nothing has been clicked, so the first pass also checks that the dialog opens with the
        // focus in the filter. Each Tab then has to lead to the next name in the list.
        ASSERT_NE(window->focusWidget(), nullptr) << name;
        EXPECT_EQ(window->focusWidget()->accessibleName().toStdString(), name);
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    }
}

} // namespace
