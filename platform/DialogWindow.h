// The toolkit window behind a CDialog: builds the controls of a template and turns
// keys, clicks and close requests into the dialog's own notifications. Tab and Shift+Tab
// follow the template order over the controls with an id; an address control is one stop.
// A template with anchored controls makes a window that can grow from the template's size;
// each control then keeps its distances to the edges its anchors name.
#pragma once

#include "platform/DialogTemplate.h"
#include "platform/DialogUnits.h"

#include <QDialog>
#include <QIcon>
#include <QMenu>
#include <QPointer>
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
    // Puts a control made while the dialog runs at its place, and keeps it there on resizes.
    void PlaceControl(QWidget* widget, const RunTimePlace& place);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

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
    void Place(QWidget* widget, const QRect& units, std::uint32_t style);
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
    struct Placed {
        QPointer<QWidget> widget; // a control made at run time may go before the window
        QRect rect;               // pixels, in a window of the template's size
        std::uint32_t style;
    };
    std::vector<Placed> m_placed;
    QSize m_templateSize;
    DialogBaseUnits m_baseUnits;
};
