/*
 * Passes list calls on to the QListWidget behind the control and tells screen readers of lines
 * added at the end. Each method looks the widget up anew and, when it is missing, does nothing or
 * returns -1, 0 or an empty string. AddString and AddStrings announce the newest line;
 * InsertString does not.
 */
#include "platform/ListBox.h"

#include <QAccessible>
#include <QListWidget>

namespace {

QListWidget* ListOf(QWidget* widget) {
    return qobject_cast<QListWidget*>(widget);
}

// The list never takes the focus by itself, so a screen reader hears of a new line through
// the list's description, which always holds the latest line; a line equal to the one before
// is announced again.
void AnnounceNewest(QListWidget* list, const QString& line) {
    // A repeated line leaves the description unchanged, so the change event is sent directly.
    if (list->accessibleDescription() == line) {
        QAccessibleEvent repeated(list, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&repeated);
    } else {
        list->setAccessibleDescription(line);
    }
}

} // namespace

int CListBox::AddString(const std::string& text) {
    QListWidget* list = ListOf(m_widget);
    if (list == nullptr)
        return -1;
    const QString line = QString::fromStdString(text);
    list->addItem(line);
    AnnounceNewest(list, line);
    return list->count() - 1;
}

void CListBox::AddStrings(const std::vector<std::string>& texts) {
    QListWidget* list = ListOf(m_widget);
    // An empty batch has no last line to announce, and lines.back() needs one.
    if (list == nullptr || texts.empty())
        return;
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        lines.append(QString::fromStdString(text));
    list->addItems(lines);
    // Of a whole batch only the last line is announced.
    AnnounceNewest(list, lines.back());
}

int CListBox::InsertString(int index, const std::string& text) {
    QListWidget* list = ListOf(m_widget);
    // An index equal to the count is valid here and appends; DeleteString refuses it.
    if (list == nullptr || index < 0 || index > list->count())
        return -1;
    list->insertItem(index, QString::fromStdString(text));
    return index;
}

int CListBox::DeleteString(int index) {
    QListWidget* list = ListOf(m_widget);
    if (list == nullptr || index < 0 || index >= list->count())
        return -1;
    // takeItem hands the item over to the caller, who must delete it.
    delete list->takeItem(index);
    return list->count();
}

void CListBox::DeleteStrings(int first, int count) {
    // The model deletes the items along with their rows.
    if (QListWidget* list = ListOf(m_widget))
        list->model()->removeRows(first, count);
}

int CListBox::GetCount() const {
    QListWidget* list = ListOf(m_widget);
    return list ? list->count() : 0;
}

std::string CListBox::GetText(int index) const {
    QListWidget* list = ListOf(m_widget);
    // An index outside the list finds no item and reads like an empty line.
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? item->text().toStdString() : std::string();
}
