/*
 * Sets up a sortable tree widget used as a flat table. NewRow makes rows that compare by the sort
 * keys stored in their cells, and one delegate for the whole view draws cells that hold a
 * percentage as bars. The data roles of a cell thus decide both its order and its look. After
 * changing a sort key the caller calls KeepSorted, and after changing texts DescribeRow.
 */
#include "platform/ReportView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Sorts by the cells' sort keys where they have one, by their text elsewhere.
class ReportRow : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& other) const override {
        // A row that is in no tree has no sort column to ask for and compares by its first.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, ReportView::kSortRole);
        const QVariant theirs = other.data(column, ReportView::kSortRole);
        // Both cells need a key: keys 9 and 10 compare as numbers, but if either is missing both
        // rows compare by text.
        if (mine.isValid() && theirs.isValid())
            return mine.toULongLong() < theirs.toULongLong();
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

class ProgressCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant percent = index.data(ReportView::kProgressRole);
        if (!percent.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(1, 1, -1, -1);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = percent.toInt();
        bar.text = index.data(Qt::DisplayRole).toString();
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        // Without the flag the bar and its text are drawn upright, across the rows below.
        bar.state = option.state | QStyle::State_Horizontal;
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }
};

} // namespace

ReportView::ReportView(bool checkBoxes, QWidget* parent)
    : QTreeWidget(parent), m_checkBoxes(checkBoxes) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view doesn't take ownership of a delegate; made its child, the delegate is freed with
    // it.
    setItemDelegate(new ProgressCellDelegate(this));
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
}

QTreeWidgetItem* ReportView::NewRow(const QString& firstCell, const QVariant& sortKey) const {
    // The row belongs to no tree yet: the caller must add it to one or delete it.
    auto* row = new ReportRow;
    row->setText(0, firstCell);
    if (sortKey.isValid())
        row->setData(0, kSortRole, sortKey);
    // A cell shows a check box once it has a check state, so rows of other views get none.
    if (m_checkBoxes)
        row->setCheckState(0, Qt::Unchecked);
    return row;
}

void ReportView::KeepSorted(int changedColumn) {
    // A change in a column that isn't sorted by can't alter the order, so it costs no sort.
    if (isSortingEnabled() && changedColumn == sortColumn())
        sortItems(sortColumn(), header()->sortIndicatorOrder());
}

void ReportView::DescribeRow(QTreeWidgetItem* row) const {
    QStringList parts;
    // Empty cells are left out: headings Name and State over the texts a and nothing give "Name
    // a".
    for (int column = 0; column < columnCount(); ++column)
        if (!row->text(column).isEmpty())
            parts.append(headerItem()->text(column) + QLatin1Char(' ') + row->text(column));
    const QString description = parts.join(QStringLiteral(", "));
    for (int column = 0; column < columnCount(); ++column)
        if (row->data(column, Qt::AccessibleDescriptionRole).toString() != description)
            row->setData(column, Qt::AccessibleDescriptionRole, description);
}

void ReportView::keyPressEvent(QKeyEvent* event) {
    // Delete with a modifier, or with no handler set, goes to the tree's own key handling.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && m_onDeleteKey) {
        m_onDeleteKey();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
