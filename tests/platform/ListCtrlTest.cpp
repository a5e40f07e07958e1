// The report view, check box and spin box as a dialog built from a template has them.
#include "platform/ListCtrl.h"
#include "platform/Dialog.h"
#include "platform/SpinButtonCtrl.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <gtest/gtest.h>

namespace {

constexpr int IDC_TABLE = 1001;
constexpr int IDC_TICKED = 1002;
constexpr int IDC_WAIT = 1003;
constexpr int IDC_TICK_TABLE = 1004;

// The quoted IDC names become the object names by which tests find the Qt widgets. The last string
// is what a screen reader announces, as checked below for "Site" and "Wait-back time".
constexpr std::array kControls{
    ControlTemplate{IDC_TABLE, "IDC_TABLE", ControlKind::ListView, "", 7, 7, 200, 80,
                    ControlStyle::None, "Site"},
    ControlTemplate{IDC_TICKED, "IDC_TICKED", ControlKind::CheckBox, "Wait for it", 7, 90, 80, 10,
                    ControlStyle::None, nullptr},
    ControlTemplate{IDC_WAIT, "IDC_WAIT", ControlKind::SpinEdit, "", 90, 90, 40, 12,
                    ControlStyle::None, "Wait-back time"},
    ControlTemplate{IDC_TICK_TABLE, "IDC_TICK_TABLE", ControlKind::ListView, "", 7, 110, 200, 60,
                    ControlStyle::CheckBoxes, "Found"},
};
constexpr DialogTemplate kTemplate{0,   "Controls", "Sans Serif",         9, 220,
                                   180, kControls,  DialogKeys::KeepOpen, {}};

// Packs 127.0.0.`last` with the first octet in the top byte, so 31 gives 0x7F00001F. `last` must
// stay within 0 to 255, or it would spill into the other octets.
constexpr DWORD Address(int last) {
    return (127u << 24) | static_cast<DWORD>(last);
}

// Counts the notifications that reach it and does nothing else, so tests can tell a notified
// change from a silent one.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(kTemplate) {
        // Each entry ties a control and a notification to a member function. The array size must
        // follow the number of entries: with too few, the rest would be zeroed entries.
        static constexpr std::array<MessageMapEntry<ControlsDialog>, 3> kMap{{
            {IDC_TABLE, Notification::KeyDelete, &ControlsDialog::OnTableDelete},
            {IDC_TICKED, Notification::Clicked, &ControlsDialog::OnTicked},
            {IDC_WAIT, Notification::Changed, &ControlsDialog::OnWaitChanged},
        }};
        SetMessageMap<ControlsDialog>(kMap);
    }
    void OnTableDelete() { ++deletes; }
    void OnTicked() { ++ticks; }
    void OnWaitChanged() { ++waitChanges; }

    int deletes = 0;
    int ticks = 0;
    int waitChanges = 0;
};

class ReportControls : public ::testing::Test {
protected:
    // Create comes first, since the wrappers attach to the controls it makes. The tick table gets
    // no columns here; the test that uses it adds its own.
    void SetUp() override {
        m_dialog.Create();
        m_table.Attach(m_dialog.GetDlgItem(IDC_TABLE)->GetSafeHwnd());
        m_tickTable.Attach(m_dialog.GetDlgItem(IDC_TICK_TABLE)->GetSafeHwnd());
        m_wait.Attach(m_dialog.GetDlgItem(IDC_WAIT)->GetSafeHwnd());
        m_table.InsertColumn(0, "PCS");
        m_table.InsertColumn(1, "State");
        m_table.InsertColumn(2, "Progress");
    }
    // Gives the Qt view behind the table, for steps the wrapper is not used for, such as key
    // presses and heading sorts. The cast yields null if the control is not a QTreeWidget.
    QTreeWidget* View() const { return qobject_cast<QTreeWidget*>(m_table.GetSafeHwnd()); }
    // Asks for each row at the end, but the table's sorting decides where it lands. Each row
    // carries its address as a number, by which tests find it again.
    void AddRows(std::initializer_list<int> lastOctets) {
        for (int last : lastOctets)
            m_table.InsertItem(m_table.GetItemCount(), "127.0.0." + std::to_string(last),
                               Address(last));
    }
    std::vector<std::string> FirstColumn() const {
        std::vector<std::string> texts;
        for (int item = 0; item < m_table.GetItemCount(); ++item)
            texts.push_back(m_table.GetItemText(item, 0));
        return texts;
    }

    // Declared before the wrappers so that it, and the controls they are attached to, are
    // destroyed last.
    ControlsDialog m_dialog;
    CListCtrl m_table;
    CListCtrl m_tickTable;
    CSpinButtonCtrl m_wait;
};

TEST_F(ReportControls, AddressesSortAsNumbersEitherWayAndRowsAreFoundByTheirAddress) {
    AddRows({100, 9, 31});
    EXPECT_EQ(FirstColumn(), (std::vector<std::string>{"127.0.0.9", "127.0.0.31", "127.0.0.100"}));
    m_table.SortItems(0, FALSE);
    EXPECT_EQ(FirstColumn(), (std::vector<std::string>{"127.0.0.100", "127.0.0.31", "127.0.0.9"}));
    // Row numbers change with sorting, so a row is looked up by its address each time. An address
    // that is not in the table gives -1.
    const int row = m_table.FindItemData(Address(31));
    EXPECT_EQ(m_table.GetItemText(row, 0), "127.0.0.31");
    EXPECT_EQ(m_table.GetItemData(row), Address(31));
    EXPECT_EQ(m_table.FindItemData(Address(32)), -1);
    // A click on a heading sorts by that column, as an engineer sorts by state.
    m_table.SetItemText(m_table.FindItemData(Address(9)), 1, "receiving");
    m_table.SetItemText(m_table.FindItemData(Address(100)), 1, "done");
    m_table.SetItemText(m_table.FindItemData(Address(31)), 1, "failed");
    // By state the order is done, failed, receiving, which puts .100 first, then .31, then .9.
    View()->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(FirstColumn(), (std::vector<std::string>{"127.0.0.100", "127.0.0.31", "127.0.0.9"}));
}

TEST_F(ReportControls, RowsGoOneByOneOrAllAtOnceAndCellsOutsideTheTableAreRefused) {
    AddRows({5, 6, 7});
    EXPECT_TRUE(m_table.DeleteItem(1));
    EXPECT_EQ(FirstColumn(), (std::vector<std::string>{"127.0.0.5", "127.0.0.7"}));
    // Two rows remain, numbered 0 and 1, so 2 is just past the end. Column 3 is likewise one past
    // the last of the three columns.
    EXPECT_FALSE(m_table.DeleteItem(2));
    EXPECT_FALSE(m_table.SetItemText(0, 3, "no such column"));
    EXPECT_FALSE(m_table.SetItemText(2, 0, "no such row"));
    EXPECT_EQ(m_table.GetItemText(5, 0), "");
    EXPECT_TRUE(m_table.DeleteAllItems());
    EXPECT_EQ(m_table.GetItemCount(), 0);
}

// The rows are shown as 20, 30, 40, so selecting 40 and then 20 reads back as rows 0 and 2, in
// shown order rather than in order of selection.
TEST_F(ReportControls, SelectedRowsAreReadInTheOrderShownAndDeleteTellsTheDialog) {
    AddRows({40, 20, 30});
    m_table.SetItemState(m_table.FindItemData(Address(40)), TRUE);
    m_table.SetItemState(m_table.FindItemData(Address(20)), TRUE);
    EXPECT_EQ(m_table.GetSelectedCount(), 2u);
    EXPECT_EQ(m_table.GetSelectedItems(), (std::vector<int>{0, 2}));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(m_dialog.deletes, 1);
    EXPECT_EQ(m_table.GetItemCount(), 3); // the dialog decides what Delete removes
}

// Ticking works only where the template has the CheckBoxes style. The plain table refuses it and
// must also hold no check state at all, because Qt draws a box for an item as soon as that state
// is valid, even when unticked.
TEST_F(ReportControls, OnlyATableMadeWithCheckBoxesCanBeTicked) {
    m_tickTable.InsertColumn(0, "PCS");
    m_tickTable.InsertItem(0, "127.0.0.2", Address(2));
    AddRows({2});
    EXPECT_FALSE(m_tickTable.GetCheck(0));
    EXPECT_TRUE(m_tickTable.SetCheck(0, TRUE));
    EXPECT_TRUE(m_tickTable.GetCheck(0));
    EXPECT_EQ(m_tickTable.GetItemText(0, 0), "127.0.0.2");
    EXPECT_FALSE(m_table.SetCheck(0, TRUE));
    EXPECT_FALSE(m_table.GetCheck(0));
    EXPECT_FALSE(View()->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
}

TEST_F(ReportControls, AScreenReaderHearsTheWholeRowWithItsHeadingsFromAnyCell) {
    AddRows({9});
    m_table.SetItemText(0, 1, "receiving");
    m_table.SetItemProgress(0, 2, 45, "45 % 1.2 MB/s");
    // Without this the rows may not be laid out yet when the accessible cells are read.
    QCoreApplication::processEvents(); // the view lays out its rows, as before any reader asks
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(View());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), "Site");
    const QString expected = "PCS 127.0.0.9, State receiving, Progress 45 % 1.2 MB/s";
    int cellsRead = 0;
    for (int child = 0; child < table->childCount(); ++child) {
        QAccessibleInterface* cell = table->child(child);
        // The children also include headings, so the role picks out the cells.
        if (cell && (cell->role() == QAccessible::Cell || cell->role() == QAccessible::TreeItem)) {
            EXPECT_EQ(cell->text(QAccessible::Description), expected) << child;
            ++cellsRead;
        }
    }
    // One cell for each of the three columns. Without this count, a loop that found no cells would
    // pass.
    EXPECT_EQ(cellsRead, 3);
    // The percentage is kept as a number beside the cell's text. A negative progress removes it,
    // so that the cell no longer counts as one with a progress.
    EXPECT_EQ(View()->topLevelItem(0)->data(2, Qt::UserRole + 1), QVariant(45));
    m_table.SetItemProgress(0, 2, -1, "");
    EXPECT_FALSE(View()->topLevelItem(0)->data(2, Qt::UserRole + 1).isValid());
}

// A click by the user notifies the dialog, while CheckDlgButton changes the box silently;
// otherwise code that sets the box would set off its own handler.
TEST_F(ReportControls, TheCheckBoxTellsTheDialogAndTheSpinBoxStaysInItsRange) {
    auto* box = m_dialog.GetSafeHwnd()->findChild<QCheckBox*>("IDC_TICKED");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_TICKED), BST_UNCHECKED);
    box->click();
    EXPECT_EQ(m_dialog.ticks, 1);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_TICKED), BST_CHECKED);
    m_dialog.CheckDlgButton(IDC_TICKED, BST_UNCHECKED);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_TICKED), BST_UNCHECKED);
    EXPECT_EQ(m_dialog.ticks, 1); // set by the program: no notification

    m_wait.SetRange32(5, 600);
    // Values outside 5 to 600 are moved to the nearest end rather than refused: 4 becomes 5, and
    // 601 becomes 600.
    for (const auto& [asked, held] : {std::pair{120, 120}, {4, 5}, {601, 600}}) {
        m_wait.SetPos32(asked);
        EXPECT_EQ(m_wait.GetPos32(), held) << asked;
    }
    EXPECT_GT(m_dialog.waitChanges, 0);
    EXPECT_EQ(m_dialog.GetSafeHwnd()->findChild<QSpinBox*>("IDC_WAIT")->accessibleName(),
              "Wait-back time");
}

} // namespace
