/*
 * Shows the service record as a table that can be filtered, switched to the latest entries and
 * copied. The journal is read once on opening, into m_records and m_latest; a change of filter or
 * tick then rebuilds m_shown and the table from memory. Each table row carries its index into
 * m_shown, which leads from a sorted table back to the right row, so the two must be rebuilt
 * together.
 */
#include "app/HistoryDlg.h"

#include "journal/JournalFiles.h"
#include "journal/JournalPath.h"
#include "platform/Clipboard.h"
#include "res/Messages.h"
#include "res/Templates.h"
#include "res/resource.h"

#include <algorithm>
#include <array>

namespace {

HistoryRow Headings() {
    HistoryRow headings;
    for (std::size_t column = 0; column < kHistoryColumns; ++column)
        headings[column] = Messages::History::Headings[column];
    return headings;
}

} // namespace

CHistoryDlg::CHistoryDlg(CWnd*) : CDialog(kHistoryDialogTemplate) {
    static constexpr std::array<MessageMapEntry<CHistoryDlg>, 3> kMap{{
        {IDC_HISTORY_FILTER, Notification::Changed, &CHistoryDlg::OnFilterChanged},
        {IDC_HISTORY_LATEST, Notification::Clicked, &CHistoryDlg::OnLatestClicked},
        {IDC_HISTORY_COPY, Notification::Clicked, &CHistoryDlg::OnCopy},
    }};
    SetMessageMap<CHistoryDlg>(kMap);
}

void CHistoryDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_HISTORY_TABLE, m_table);
}

BOOL CHistoryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const HistoryRow headings = Headings();
    for (std::size_t column = 0; column < kHistoryColumns; ++column)
        m_table.InsertColumn(static_cast<int>(column), headings[column]);
    // The columns exist by now, as the rows fill them by index, and the journal must be read
    // before ShowRows, which does not touch the files.
    ReadJournal();
    ShowRows();
    return TRUE;
}

// Damaged lines are passed over here; `kestrel-cli journal` names them.
void CHistoryDlg::ReadJournal() {
    JournalFiles files(JournalFilePath());
    // One pass feeds both stores in the order the files are read, so switching the view later
    // needs no second reading.
    files.Read(
        [this](const JournalEntry& entry) {
            m_records.push_back(entry.record);
            m_latest.Add(entry.record);
        },
        [](const DamagedJournalLine&) {});
}

// Each row's data is its place in the order given, so the view keeps that order until the
// engineer sorts by another column.
void CHistoryDlg::ShowRows() {
    const std::string filter = GetDlgItem(IDC_HISTORY_FILTER)->GetWindowText();
    m_shown = IsDlgButtonChecked(IDC_HISTORY_LATEST) == BST_CHECKED
                  ? LatestRows(m_latest.Lines(), filter)
                  : RecordRows(m_records, filter);
    m_table.DeleteAllItems();
    // Sets back an order the engineer chose for the earlier rows, while the table is still empty.
    m_table.SortItems(0, TRUE);
    for (std::size_t place = 0; place < m_shown.size(); ++place) {
        const HistoryRow& row = m_shown[place];
        // The first column's text goes in with the row itself, so the loop below starts at column
        // 1.
        const int item = m_table.InsertItem(static_cast<int>(place), row[0], place);
        for (std::size_t column = 1; column < kHistoryColumns; ++column)
            m_table.SetItemText(item, static_cast<int>(column), row[column]);
    }
}

void CHistoryDlg::OnFilterChanged() {
    ShowRows();
}

void CHistoryDlg::OnLatestClicked() {
    ShowRows();
}

// The rows selected, or every row shown when none is, in the order shown.
void CHistoryDlg::OnCopy() {
    std::vector<HistoryRow> rows;
    // An empty selection stands for all rows. The loop walks the table from the top instead of the
    // selection list, which gives the order on screen, and the row data turns a position into a
    // place in m_shown: if sorting brought place 4 to the top, item 0 copies m_shown[4].
    const std::vector<int> selected = m_table.GetSelectedItems();
    for (int item = 0; item < m_table.GetItemCount(); ++item)
        if (selected.empty() || std::find(selected.begin(), selected.end(), item) != selected.end())
            rows.push_back(m_shown.at(m_table.GetItemData(item)));
    CopyTextToClipboard(TabSeparated(Headings(), rows));
}
