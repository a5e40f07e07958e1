/*
 * Builds the Qt window for a DialogTemplate and turns its input into calls on the owning CDialog.
 * The constructor derives pixel units from the dialog font, creates each control, and records
 * those with a positive id both for lookup and as tab stops. Control signals go to
 * DispatchNotification with the control's id, while the system menu, Alt+F4 and close requests go
 * to PerformSysCommand. Focus order, Enter and Escape are decided here from the template instead
 * of by QDialog. Owner and template are held by reference and must outlive the window.
 */
#include "platform/DialogWindow.h"

#include "platform/Dialog.h"
#include "platform/IpAddressEdit.h"
#include "platform/ReportView.h"
#include "platform/WinApp.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

namespace {

// Dialog units follow the dialog font: a quarter of the average character width
// across, an eighth of the character height down.
int AverageCharWidth(const QFontMetrics& metrics) {
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // 26 is half of 52, so the average rounds to nearest: an advance of 340 gives 366 / 52 = 7,
    // where plain division would give 6.
    return (metrics.horizontalAdvance(alphabet) + 26) / 52;
}

int MulDiv(int value, int numerator, int denominator) {
    // Rounds non-negative values to nearest: a width of 50 units at base 7 gives (350 + 2) / 4 =
    // 88 pixels.
    return (value * numerator + denominator / 2) / denominator;
}

QString WithoutMnemonic(const char* text) {
    // A screen reader should get "Close", not "&Close". Every ampersand goes, doubled ones too.
    return QString::fromUtf8(text).remove('&');
}

} // namespace

DialogWindow::DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_owner(owner), m_template(dialogTemplate) {
    setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    // The font must be set before it is measured: both base units, and through them the window
    // size and every control's rectangle, come from it.
    setFont(QFont(QString::fromUtf8(dialogTemplate.fontName), dialogTemplate.pointSize));
    const QFontMetrics metrics(font());
    m_baseUnitX = AverageCharWidth(metrics);
    m_baseUnitY = metrics.height();
    setFixedSize(ToPixels(0, 0, dialogTemplate.cx, dialogTemplate.cy).size());

    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control);
        widget->setGeometry(ToPixels(control.x, control.y, control.cx, control.cy));
        widget->setObjectName(QString::fromUtf8(control.name));
        widget->setAccessibleName(control.accessibleName ? QString::fromUtf8(control.accessibleName)
                                                         : WithoutMnemonic(control.text));
        widget->setEnabled((control.style & ControlStyle::Disabled) == 0);
        // A group box listed after the controls it surrounds would be stacked above them and take
        // their clicks, so it goes to the back.
        if (control.kind == ControlKind::GroupBox)
            widget->lower();
        // Template order becomes tab order here. Controls without a positive id can be neither
        // found by Control nor reached by Tab. The stored pointers stay valid because the window,
        // as parent, owns the widgets.
        if (control.id > 0) {
            m_controls[control.id] = widget;
            m_tabStops.push_back(widget);
        }
    }
    AddKeyboardCommands();
}

void DialogWindow::AddKeyboardCommands() {
    auto* systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(systemMenuKey, &QShortcut::activated, this,
            [this] { m_systemMenu.popup(mapToGlobal(QPoint(0, 0))); });
    // Window managers that leave Alt+F4 to the program still get a close request from it.
    auto* closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    // Takes the same path as the close box, so an override of OnSysCommand or OnCancel sees both.
    connect(closeKey, &QShortcut::activated, this, [this] { m_owner.PerformSysCommand(SC_CLOSE); });
    m_systemMenu.addAction(QStringLiteral("Move"), this,
                           [this] { m_owner.PerformSysCommand(SC_MOVE); });
    m_systemMenu.addAction(QStringLiteral("Close"), this,
                           [this] { m_owner.PerformSysCommand(SC_CLOSE); });
}

QRect DialogWindow::ToPixels(int x, int y, int cx, int cy) const {
    return QRect(MulDiv(x, m_baseUnitX, 4), MulDiv(y, m_baseUnitY, 8), MulDiv(cx, m_baseUnitX, 4),
                 MulDiv(cy, m_baseUnitY, 8));
}

QWidget* DialogWindow::Control(int controlId) const {
    const auto found = m_controls.find(controlId);
    return found == m_controls.end() ? nullptr : found->second;
}

void DialogWindow::AddWindowIcon(const QPixmap& picture) {
    // Pictures add up in one icon, so the big and the small size can arrive in separate calls. The
    // window holds its own copy of the icon, which is why it is set again each time.
    m_windowIcon.addPixmap(picture);
    setWindowIcon(m_windowIcon);
}

void DialogWindow::FocusFirstTabStop() {
    // Runs after OnInitDialog, so controls disabled there are passed over. If none is enabled, the
    // focus stays as it was.
    for (QWidget* stop : m_tabStops)
        if (stop->isEnabled()) {
            stop->setFocus(Qt::TabFocusReason);
            return;
        }
}

int DialogWindow::TabStopHolding(const QWidget* widget) const {
    // Focus may sit on a widget inside a composite control, which then counts as that control's
    // stop. isAncestorOf is false for the widget itself, hence the separate comparison. Gives -1
    // for null or for a widget outside all stops.
    for (std::size_t index = 0; index < m_tabStops.size(); ++index)
        if (widget && (m_tabStops[index] == widget || m_tabStops[index]->isAncestorOf(widget)))
            return static_cast<int>(index);
    return -1;
}

// Also called by the toolkit when the focused control is disabled: the focus then moves on
// to the next usable control instead of leaving the window.
bool DialogWindow::focusNextPrevChild(bool next) {
    const int count = static_cast<int>(m_tabStops.size());
    const int current = TabStopHolding(focusWidget());
    for (int step = 1; step <= count; ++step) {
        // With no current stop, the search starts just outside the list: forward from -1 reaches
        // index 0 first, backward from count reaches the last one.
        const int from = current < 0 ? (next ? -1 : count) : current;
        // The second modulo keeps the index non-negative: with 5 stops, one step back from 0 gives
        // -1, then 4. An empty list never gets here, so count is not zero.
        const int index = ((from + (next ? step : -step)) % count + count) % count;
        QWidget* stop = m_tabStops[static_cast<std::size_t>(index)];
        // The last step comes round to the current stop again, which is refused; with no other
        // usable stop the result is false.
        if (index != current && stop->isEnabled() && stop->isVisibleTo(this)) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

QWidget* DialogWindow::CreateControl(const ControlTemplate& control) {
    switch (control.kind) {
    case ControlKind::PushButton:
        return CreateButton(control);
    case ControlKind::Edit:
        return CreateEdit(control);
    case ControlKind::IpAddress:
        return CreateIpAddress(control);
    case ControlKind::Label:
        return CreateLabel(control);
    case ControlKind::GroupBox:
        return new QGroupBox(QString::fromUtf8(control.text), this);
    case ControlKind::ListBox: {
        auto* list = new QListWidget(this);
        // Lines arrive one at a time and never stop being added: laying the items out in
        // batches keeps each new line's cost from growing with the list.
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setFrameShadow(QFrame::Sunken);
        return list;
    }
    case ControlKind::Icon:
        return CreateIcon(control);
    case ControlKind::ListView:
        return CreateListView(control);
    case ControlKind::CheckBox:
        return CreateCheckBox(control);
    case ControlKind::SpinEdit:
        return CreateSpinEdit(control);
    }
    // A kind outside the enum still gets a widget, because the constructor uses the result without
    // a null check.
    return new QWidget(this);
}

QWidget* DialogWindow::CreateButton(const ControlTemplate& control) {
    auto* button = new QPushButton(QString::fromUtf8(control.text), this);
    // Enter is routed by keyPressEvent, so no button may take it on its own.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, id = control.id] { m_owner.DispatchNotification(id, Notification::Clicked); });
    return button;
}

QWidget* DialogWindow::CreateCheckBox(const ControlTemplate& control) {
    auto* box = new QCheckBox(QString::fromUtf8(control.text), this);
    // clicked comes from the user or from click(), not from setChecked, so CheckDlgButton sends no
    // notification.
    connect(box, &QCheckBox::clicked, this,
            [this, id = control.id] { m_owner.DispatchNotification(id, Notification::Clicked); });
    return box;
}

QWidget* DialogWindow::CreateSpinEdit(const ControlTemplate& control) {
    auto* spin = new QSpinBox(this);
    spin->setAccelerated(true);
    // Unlike clicked, valueChanged also fires when code changes the value, so a handler must
    // expect calls the user did not cause.
    connect(spin, &QSpinBox::valueChanged, this,
            [this, id = control.id] { m_owner.DispatchNotification(id, Notification::Changed); });
    return spin;
}

QWidget* DialogWindow::CreateListView(const ControlTemplate& control) {
    auto* view = new ReportView((control.style & ControlStyle::CheckBoxes) != 0, this);
    view->OnDeleteKey(
        [this, id = control.id] { m_owner.DispatchNotification(id, Notification::KeyDelete); });
    return view;
}

QWidget* DialogWindow::CreateEdit(const ControlTemplate& control) {
    auto* edit = new QLineEdit(this);
    if (control.style & ControlStyle::Password)
        edit->setEchoMode(QLineEdit::Password);
    // textChanged fires for text set by code as well. During UpdateData the owner drops the
    // notification; at other times it reaches the handlers.
    connect(edit, &QLineEdit::textChanged, this,
            [this, id = control.id] { m_owner.DispatchNotification(id, Notification::Changed); });
    return edit;
}

QWidget* DialogWindow::CreateIpAddress(const ControlTemplate& control) {
    // No signal is connected here, so editing the address sends the owner no Changed notification.
    auto* address = new IpAddressEdit(this);
    address->SetAccessibleFieldNames(QString::fromUtf8(control.accessibleName));
    return address;
}

QWidget* DialogWindow::CreateLabel(const ControlTemplate& control) {
    auto* label = new QLabel(QString::fromUtf8(control.text), this);
    label->setAlignment(
        Qt::AlignLeft |
        ((control.style & ControlStyle::CenterVertically) ? Qt::AlignVCenter : Qt::AlignTop));
    return label;
}

QWidget* DialogWindow::CreateIcon(const ControlTemplate& control) {
    auto* label = new QLabel(this);
    // The template's text names the icon resource. If it does not load, the label stays empty but
    // keeps its place.
    if (HICON icon = AfxLoadIcon(control.text)) {
        const QRect area = ToPixels(0, 0, control.cx, control.cy);
        label->setPixmap(icon->pixmap(area.size()));
    }
    return label;
}

// Enter and Escape are kept from QDialog, whose own handling would press a default button or
// reject the dialog without asking the owner. With KeepOpen, Escape is swallowed.
void DialogWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressEnter();
        return;
    case Qt::Key_Escape:
        if (m_template.keys == DialogKeys::EndDialog)
            m_owner.OnCancel();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void DialogWindow::PressEnter() {
    QWidget* focused = focusWidget();
    // A focused push button comes first, then a route from the template, and OnOK only when
    // neither applies.
    if (auto* button = qobject_cast<QPushButton*>(focused)) {
        button->click();
        return;
    }
    if (QPushButton* routed = EnterRouteFrom(focused)) {
        // A disabled target still uses up the key: falling through would let Enter end the dialog
        // while its button is unavailable.
        if (routed->isEnabled())
            routed->click();
        return;
    }
    if (m_template.keys == DialogKeys::EndDialog)
        m_owner.OnOK();
}

QPushButton* DialogWindow::EnterRouteFrom(const QWidget* focused) const {
    // Comparing tab stops rather than the focused widget lets a route work from inside a composite
    // control. The first matching route wins, and a target that is no push button counts as no
    // route.
    const int stop = TabStopHolding(focused);
    for (const EnterKeyRoute& route : m_template.enterRoutes)
        if (stop >= 0 && Control(route.from) == m_tabStops[static_cast<std::size_t>(stop)])
            return qobject_cast<QPushButton*>(Control(route.presses));
    return nullptr;
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // Qt would otherwise close the window by itself. Ignoring the event leaves that to the owner,
    // whose OnCancel may be overridden to keep it open.
    event->ignore();
    m_owner.PerformSysCommand(SC_CLOSE);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* under = childAt(event->pos());
    // Only bare background, labels and group boxes open the system menu; over other controls the
    // request is left alone.
    if (under == nullptr || qobject_cast<QLabel*>(under) || qobject_cast<QGroupBox*>(under))
        m_systemMenu.popup(event->globalPos());
}
