// The toolkit window behind a CDialog: builds the controls of a template and turns
// keys, clicks and close requests into the dialog's own notifications.
#pragma once

#include "platform/DialogTemplate.h"

#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <map>

class CDialog;

class DialogWindow : public QDialog {
public:
    DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate);

    QWidget* Control(int controlId) const;
    QMenu* SystemMenu() { return &m_systemMenu; }
    void FocusFirstTabStop();
    void AddWindowIcon(const QPixmap& picture);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* CreateControl(const ControlTemplate& control);
    QWidget* CreateButton(const ControlTemplate& control);
    QWidget* CreateEdit(const ControlTemplate& control);
    QWidget* CreateIpAddress(const ControlTemplate& control);
    QWidget* CreateLabel(const ControlTemplate& control);
    QWidget* CreateIcon(const ControlTemplate& control);
    QRect ToPixels(int x, int y, int cx, int cy) const;

    CDialog& m_owner;
    const DialogTemplate& m_template;
    QMenu m_systemMenu;
    QIcon m_windowIcon;
    std::map<int, QWidget*> m_controls;
    int m_baseUnitX = 0;
    int m_baseUnitY = 0;
};
