#include "platform/ListBoxWidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

ListBoxWidget::ListBoxWidget(QWidget* parent) : QListWidget(parent) {
    // Lines arrive one at a time and never stop being added: laying the items out in
    // batches keeps each new line's cost from growing with the list.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShadow(QFrame::Sunken);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The range grows after the lines are laid out, which in batches comes later than their
    // adding: following the range, not the adding, lands on the true last line.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_following = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_following)
            bar->setValue(maximum);
    });
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelectedLines();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ListBoxWidget::CopySelectedLines() {
    QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    std::sort(
        selected.begin(), selected.end(),
        [this](QListWidgetItem* left, QListWidgetItem* right) { return row(left) < row(right); });
    QStringList lines;
    for (const QListWidgetItem* item : selected)
        lines.append(item->text());
    QGuiApplication::clipboard()->setText(lines.join('\n'));
}
