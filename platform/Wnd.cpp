/*
 * Works on the attached widget through a QPointer, which turns null when Qt deletes the widget.
 * Text means a line edit's content, a button's label or otherwise the window title, and reading
 * picks in the same order as writing.
 */
#include "platform/Wnd.h"

#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

void CWnd::Attach(QWidget* widget) {
    m_widget = widget;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_widget)
        return FALSE;
    // The result is the state before the change. A widget also counts as disabled while its parent
    // is.
    const BOOL wasDisabled = m_widget->isEnabled() ? FALSE : TRUE;
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

void CWnd::SetWindowText(const std::string& text) {
    const QString qtext = QString::fromStdString(text);
    // qobject_cast gives null for a null pointer, so without a widget nothing is set.
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget.data()))
        edit->setText(qtext);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()))
        button->setText(qtext);
    else if (m_widget)
        m_widget->setWindowTitle(qtext);
}

std::string CWnd::GetWindowText() const {
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget.data()))
        return edit->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()))
        return button->text().toStdString();
    return m_widget ? m_widget->windowTitle().toStdString() : std::string();
}

int CWnd::MessageBox(const std::string& text, const char* caption, UINT type) {
    return ShowMessageBox(this, text, caption, type);
}
