// The toolkit side of a report view: rows of cells under column headings, sorted by the
// column whose heading was clicked, with cells that may draw a progress bar.
#pragma once

#include <QTreeWidget>
#include <functional>

class ReportView : public QTreeWidget {
public:
    // A cell's sort key when its text would sort wrongly, as an address does.
    static constexpr int kSortRole = Qt::UserRole;
    // A cell holding a whole percentage is drawn as a bar with its text over it.
    static constexpr int kProgressRole = Qt::UserRole + 1;

    ReportView(bool checkBoxes, QWidget* parent);

    QTreeWidgetItem* NewRow(const QString& firstCell, const QVariant& sortKey) const;
    bool HasCheckBoxes() const { return m_checkBoxes; }
    void OnDeleteKey(std::function<void()> handler) { m_onDeleteKey = std::move(handler); }
    // Puts a row whose sort key changed where the order says, at once, so that row indexes
    // read right after a change are those shown.
    void KeepSorted(int changedColumn);
    // A screen reader reads each cell of the row with every heading and text of the row.
    void DescribeRow(QTreeWidgetItem* row) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_checkBoxes;
    std::function<void()> m_onDeleteKey;
};
