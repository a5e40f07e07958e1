// A menu to which commands are appended; its items report their command ids.
#pragma once

#include "platform/Afx.h"

#include <functional>
#include <string>

class QMenu;

class CMenu {
public:
    CMenu(QMenu* menu, std::function<void(UINT)> onCommand)
        : m_menu(menu), m_onCommand(std::move(onCommand)) {}

    BOOL AppendMenu(UINT flags, UINT commandId = 0, const std::string& text = {});

private:
    QMenu* m_menu;
    std::function<void(UINT)> m_onCommand;
};
