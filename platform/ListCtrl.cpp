/*
 * Serves a table addressed by row and column numbers on top of a ReportView that keeps itself
 * sorted. RowOf turns an index into the row shown there at that moment. Inserting a row or
 * changing a cell describes the row anew and then calls KeepSorted, which can move it, so an index
 * held from before may name another row afterwards. Item data is stored with the first cell under
 * kSortRole, where GetItemData and FindItemData read it.
 */
#include "platform/ListCtrl.h"

#include "platform/ReportView.h"

#include <QHeaderView>
#include <algorithm>

namespace {

ReportView* ViewOf(QWidget* widget) {
    return dynamic_cast<ReportView*>(widget);
}

// Null when there is no view or the index is outside the table; callers test this one result for
// both.
QTreeWidgetItem* RowOf(QWidget* widget, int item) {
    ReportView* view = ViewOf(widget);
    return view ? view->topLevelItem(item) : nullptr;
}

bool IsCell(QWidget* widget, int subItem) {
    ReportView* view = ViewOf(widget);
    return view && subItem >= 0 && subItem < view->columnCount();
}

int InsertRow(QWidget* widget, int item, const std::string& text, const QVariant& data) {
    ReportView* view = ViewOf(widget);
    if (view == nullptr || item < 0)
        return -1;
    QTreeWidgetItem* row = view->NewRow(QString::fromStdString(text), data);
    // An index past the end is cut to the end: 99 in a table of three rows inserts at 3. A
    // negative one was refused above.
    view->insertTopLevelItem(std::min(item, view->topLevelItemCount()), row);
    view->DescribeRow(row);
    view->KeepSorted(0);
    // Looked up only after the sort, since the row may no longer stand where it was inserted.
    return view->indexOfTopLevelItem(row);
}

} // namespace

int CListCtrl::InsertColumn(int column, const std::string& heading, int format, int width) {
    ReportView* view = ViewOf(m_widget);
    if (view == nullptr || column < 0 || column > view->columnCount())
        return -1;
    QTreeWidgetItem* headings = view->headerItem();
    QStringList texts;
    // setHeaderLabels writes the whole row of headings, so the present ones are gathered first.
    // Adding "Type" at 1 to "Name", "Size" gives "Name", "Type", "Size".
    for (int index = 0; index < view->columnCount(); ++index)
        texts.append(headings->text(index));
    texts.insert(column, QString::fromStdString(heading));
    view->setColumnCount(static_cast<int>(texts.size()));
    view->setHeaderLabels(texts);
    // A format without the right-align bit comes out left-aligned.
    headings->setTextAlignment(column, (format & LVCFMT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
    // The default of -1, like 0, leaves the section at the width the view gave it.
    if (width > 0)
        view->header()->resizeSection(column, width);
    // A table sorts by its first column until the engineer clicks another heading.
    if (texts.size() == 1)
        view->sortByColumn(0, Qt::AscendingOrder);
    return column;
}

int CListCtrl::InsertItem(int item, const std::string& text) {
    return InsertRow(m_widget, item, text, QVariant());
}

int CListCtrl::InsertItem(int item, const std::string& text, DWORD_PTR data) {
    // Stored as qulonglong, the type FindItemData builds for its comparison.
    return InsertRow(m_widget, item, text, QVariant::fromValue(static_cast<qulonglong>(data)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
    QTreeWidgetItem* row = RowOf(m_widget, item);
    if (row == nullptr || !IsCell(m_widget, subItem))
        return FALSE;
    const QString cell = QString::fromStdString(text);
    // An equal text skips the description and the sort, so refreshing a table with unchanged
    // values costs little and moves nothing.
    if (row->text(subItem) != cell) {
        row->setText(subItem, cell);
        ViewOf(m_widget)->DescribeRow(row);
        // This comes last because the row may move, after which `item` no longer points to it.
        ViewOf(m_widget)->KeepSorted(subItem);
    }
    return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    QTreeWidgetItem* row = RowOf(m_widget, item);
    return row ? row->text(subItem).toStdString() : std::string();
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    QTreeWidgetItem* row = RowOf(m_widget, item);
    // A missing row gives 0 as well, so 0 alone does not prove that the row exists.
    return row ? static_cast<DWORD_PTR>(row->data(0, ReportView::kSortRole).toULongLong()) : 0;
}

int CListCtrl::FindItemData(DWORD_PTR data) const {
    // Searches from the top and returns the first match when several rows hold the same data.
    // Comparing variants, not converted numbers, keeps a row without a stored number from matching
    // 0.
    for (int item = 0; item < GetItemCount(); ++item)
        if (RowOf(m_widget, item)->data(0, ReportView::kSortRole) ==
            QVariant::fromValue(static_cast<qulonglong>(data)))
            return item;
    return -1;
}

BOOL CListCtrl::DeleteItem(int item) {
    ReportView* view = ViewOf(m_widget);
    if (view == nullptr || item < 0 || item >= view->topLevelItemCount())
        return FALSE;
    // The view gives up ownership of the taken row, so it is deleted here.
    delete view->takeTopLevelItem(item);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    ReportView* view = ViewOf(m_widget);
    if (view == nullptr)
        return FALSE;
    view->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    ReportView* view = ViewOf(m_widget);
    return view ? view->topLevelItemCount() : 0;
}

BOOL CListCtrl::GetCheck(int item) const {
    QTreeWidgetItem* row = RowOf(m_widget, item);
    // A missing row counts as unchecked.
    return row && row->checkState(0) == Qt::Checked ? TRUE : FALSE;
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
    QTreeWidgetItem* row = RowOf(m_widget, item);
    // Giving a cell a check state makes Qt draw a box in it, so a table made without boxes is
    // refused.
    if (row == nullptr || !ViewOf(m_widget)->HasCheckBoxes())
        return FALSE;
    row->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(GetSelectedItems().size());
}

std::vector<int> CListCtrl::GetSelectedItems() const {
    std::vector<int> selected;
    // Walking the rows by index yields the selection in ascending order.
    for (int item = 0; item < GetItemCount(); ++item)
        if (RowOf(m_widget, item)->isSelected())
            selected.push_back(item);
    return selected;
}

void CListCtrl::SetItemState(int item, BOOL selected) {
    if (QTreeWidgetItem* row = RowOf(m_widget, item))
        row->setSelected(selected != FALSE);
}

BOOL CListCtrl::SetItemProgress(int item, int subItem, int percent, const std::string& text) {
    QTreeWidgetItem* row = RowOf(m_widget, item);
    if (row == nullptr || !IsCell(m_widget, subItem))
        return FALSE;
    // 130 is shown as 100, and -1 gives an empty value that takes the bar away; 0 still counts as
    // a bar.
    const QVariant bar = percent < 0 ? QVariant() : QVariant(std::min(percent, 100));
    if (row->data(subItem, ReportView::kProgressRole) != bar)
        row->setData(subItem, ReportView::kProgressRole, bar);
    // The text goes last: setting it can sort the table again, and `item` may then name another
    // row.
    return SetItemText(item, subItem, text);
}

void CListCtrl::SortItems(int column, BOOL ascending) {
    if (ReportView* view = ViewOf(m_widget))
        view->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
