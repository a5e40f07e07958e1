// The toolkit window behind a CDialog: builds the controls of a template and turns
// keys, clicks and close requests into the dialog's own notifications. Tab and Shift+Tab
// follow the template order over the controls with an id; an address control is one stop.
#pragma once

#include "platform/DialogTemplate.h"

#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <map>
#include <vector>

class CDialog;
class QPushButton;

class DialogWindow : public QDialog {
public:
    DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate);

    QWidget* Control(int controlId) const;
    QMenu* SystemMenu() { return &m_systemMenu; }
    void FocusFirstTabStop();
    void AddWindowIcon(const QPixmap& picture);

protected:
    bool focusNextPrevChild(bool next) override;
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
    QWidget* CreateCheckBox(const ControlTemplate& control);
    QWidget* CreateSpinEdit(const ControlTemplate& control);
    QWidget* CreateListView(const ControlTemplate& control);
    QRect ToPixels(int x, int y, int cx, int cy) const;
    int TabStopHolding(const QWidget* widget) const; // -1: none
    void PressEnter();
    QPushButton* EnterRouteFrom(const QWidget* focused) const;
    void AddKeyboardCommands();

    CDialog& m_owner;
    const DialogTemplate& m_template;
    QMenu m_systemMenu;
    QIcon m_windowIcon;
    std::map<int, QWidget*> m_controls;
    std::vector<QWidget*> m_tabStops; // template order
    int m_baseUnitX = 0;
    int m_baseUnitY = 0;
};
