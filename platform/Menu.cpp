/*
 * Adds separators and command items to a QMenu owned elsewhere.
 */
#include "platform/Menu.h"

#include <QAction>
#include <QMenu>

BOOL CMenu::AppendMenu(UINT flags, UINT commandId, const std::string& text) {
    if (flags & MF_SEPARATOR) {
        m_menu->addSeparator();
        return TRUE;
    }
    QAction* action = m_menu->addAction(QString::fromStdString(text));
    // The callback is copied, so items keep working after this CMenu is gone.
    QObject::connect(action, &QAction::triggered, m_menu,
                     [onCommand = m_onCommand, commandId] { onCommand(commandId); });
    return TRUE;
}
