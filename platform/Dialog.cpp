/*
 * Runs a dialog on top of a DialogWindow: BuildWindow makes the window and its menu, OnInitDialog
 * fills the controls, and then the window is shown. Input comes back through DispatchNotification
 * or PerformSysCommand, which call handlers by way of RunHandler. OnOK reads the controls into the
 * members before it ends the dialog. DoModal destroys the window once its loop ends, so results
 * must be in members by then.
 */
#include "platform/Dialog.h"

#include "platform/DialogWindow.h"
#include "platform/File.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QWindow>

CDialog::CDialog(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {}

CDialog::~CDialog() = default;

void CDialog::BuildWindow() {
    m_window = std::make_unique<DialogWindow>(*this, m_template);
    Attach(m_window.get());
    // GetDlgItem's cached wrappers stand for the previous window's controls and must not be handed
    // out again. Pointers it returned earlier end here.
    m_items.clear();
    m_systemMenu = std::make_unique<CMenu>(
        m_window->SystemMenu(), [this](UINT commandId) { PerformSysCommand(commandId); });
}

INT_PTR CDialog::DoModal() {
    BuildWindow();
    OnInitDialog();
    m_window->FocusFirstTabStop();
    const int result = m_window->exec();
    m_window.reset();
    return result;
}

BOOL CDialog::Create() {
    BuildWindow();
    OnInitDialog();
    m_window->show();
    m_window->FocusFirstTabStop();
    return TRUE;
}

CWnd* CDialog::GetDlgItem(int controlId) {
    // Each id is looked up once per window and its wrapper kept. The result is never null: an
    // unknown id gets a wrapper attached to nullptr.
    auto [entry, inserted] = m_items.try_emplace(controlId);
    if (inserted) {
        entry->second = std::make_unique<CWnd>();
        entry->second->Attach(m_window ? m_window->Control(controlId) : nullptr);
    }
    return entry->second.get();
}

UINT CDialog::IsDlgButtonChecked(int controlId) const {
    auto* button =
        m_window ? qobject_cast<QAbstractButton*>(m_window->Control(controlId)) : nullptr;
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CDialog::CheckDlgButton(int controlId, UINT check) {
    if (auto* button =
            m_window ? qobject_cast<QAbstractButton*>(m_window->Control(controlId)) : nullptr)
        button->setChecked(check == BST_CHECKED);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    // Text the exchange writes raises Changed notifications at once; while this is set,
    // DispatchNotification drops them.
    m_inDataExchange = true;
    DoDataExchange(&exchange);
    m_inDataExchange = false;
    return TRUE;
}

void CDialog::EndDialog(int result) {
    if (m_window)
        m_window->done(result);
}

CMenu* CDialog::GetSystemMenu(BOOL revert) {
    return revert ? nullptr : m_systemMenu.get();
}

void CDialog::SetIcon(HICON icon, BOOL bigIcon) {
    // The window system gets the two sizes it shows (title bar and task switcher);
    // handing it every size of the icon would cost more at start-up than it shows.
    constexpr int kBigSide = 32;
    constexpr int kSmallSide = 16;
    if (m_window && icon)
        m_window->AddWindowIcon(icon->pixmap(bigIcon ? kBigSide : kSmallSide));
}

void CDialog::PerformSysCommand(UINT commandId, LPARAM param) {
    RunHandler([&] { OnSysCommand(commandId, param); });
}

void CDialog::OnSysCommand(UINT commandId, LPARAM) {
    // The low four bits are masked off before the comparison: 0xF012 is handled as 0xF010.
    switch (commandId & 0xFFF0) {
    case SC_CLOSE:
        OnCancel();
        break;
    case SC_MOVE:
        if (m_window && m_window->windowHandle())
            m_window->windowHandle()->startSystemMove();
        break;
    default:
        break;
    }
}

void CDialog::DispatchNotification(int controlId, Notification code) {
    if (m_inDataExchange)
        return;
    // Clicks on these two ids go to the virtuals, so Clicked entries for them in the message map
    // never run.
    if (code == Notification::Clicked && (controlId == IDOK || controlId == IDCANCEL)) {
        RunHandler([&] { controlId == IDOK ? OnOK() : OnCancel(); });
        return;
    }
    for (const Handler& handler : m_handlers)
        if (handler.controlId == controlId && handler.code == code)
            RunHandler(handler.call);
}

// Only a CFileException is reported here; other exceptions pass on to the caller.
void CDialog::RunHandler(const std::function<void()>& call) {
    try {
        call();
    } catch (const CFileException& failure) {
        failure.ReportError(this);
    }
}

void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}
