/*
 * Shows a modal message box, or hands its contents to an interceptor that answers in its place.
 * Both paths start from the same MessageBoxRecord, so the interceptor sees the text, caption and
 * icon that the user would see. AfxMessageBox supplies the main window and a default icon, then
 * calls ShowMessageBox.
 */
#include "platform/MessageBox.h"

#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <QDialog>
#include <QMessageBox>

namespace {

MessageBoxInterceptor& Interceptor() {
    // Built on first use, so it is ready however early a caller sets or asks for it.
    static MessageBoxInterceptor interceptor;
    return interceptor;
}

MessageBoxIcon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return MessageBoxIcon::Error;
    case MB_ICONWARNING:
        return MessageBoxIcon::Warning;
    case MB_ICONINFORMATION:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::None;
    }
}

QMessageBox::Icon QtIcon(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return QMessageBox::Critical;
    case MessageBoxIcon::Warning:
        return QMessageBox::Warning;
    case MessageBoxIcon::Information:
        return QMessageBox::Information;
    case MessageBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int ShowMessageBox(CWnd* owner, const std::string& text, const char* caption, UINT type) {
    const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    const MessageBoxRecord record{text, caption ? caption : AfxGetAppName(), IconOf(type), yesNo};
    // The interceptor's return value goes to the caller unchanged, and no box is created.
    if (Interceptor())
        return Interceptor()(record);
    QMessageBox box(QtIcon(record.icon), QString::fromStdString(record.caption),
                    QString::fromStdString(record.text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    owner ? owner->GetSafeHwnd() : nullptr);
    // A question is never answered Yes by a stray Enter.
    if (yesNo)
        box.setDefaultButton(QMessageBox::No);
    // A window that closes meanwhile (a stop signal) takes its box with it, answered No.
    if (auto* dialog = qobject_cast<QDialog*>(owner ? owner->GetSafeHwnd() : nullptr))
        QObject::connect(dialog, &QDialog::finished, &box, &QMessageBox::reject);
    const int answer = box.exec();
    // With a single OK button, every way of closing the box counts as OK.
    if (!yesNo)
        return IDOK;
    // Closing the box by Escape or with its window is not a Yes and so gives IDNO.
    return answer == QMessageBox::Yes ? IDYES : IDNO;
}

int AfxMessageBox(const std::string& text, UINT type) {
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONWARNING;
    CWinApp* app = AfxGetApp();
    // Without an application or a main window the box opens with no owner.
    return ShowMessageBox(app ? app->m_pMainWnd : nullptr, text, nullptr, type);
}

void SetMessageBoxInterceptor(MessageBoxInterceptor interceptor) {
    // Setting an empty function brings the real boxes back.
    Interceptor() = std::move(interceptor);
}
