/*
 * Asks for a file to open, through the toolkit's dialog or, when an interceptor is installed,
 * through that call alone. DoModal keeps the choice for the two name getters; a cancel leaves an
 * earlier choice in place.
 */
#include "platform/FileDialog.h"

#include "platform/Wnd.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

FileDialogInterceptor& Interceptor() {
    static FileDialogInterceptor interceptor;
    return interceptor;
}

} // namespace

CFileDialog::CFileDialog(BOOL, const char*, const char*, DWORD, const char*, CWnd* parent)
    : m_parent(parent) {}

INT_PTR CFileDialog::DoModal() {
    std::optional<std::string> chosen;
    if (Interceptor()) {
        chosen = Interceptor()();
    } else {
        const QString path =
            QFileDialog::getOpenFileName(m_parent ? m_parent->GetSafeHwnd() : nullptr);
        if (!path.isEmpty())
            chosen = path.toStdString();
    }
    if (!chosen)
        return IDCANCEL;
    // A relative choice is resolved against the current directory here, so a later change of
    // directory does not redirect it.
    m_path = QFileInfo(QString::fromStdString(*chosen)).absoluteFilePath().toStdString();
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    return QFileInfo(QString::fromStdString(m_path)).fileName().toStdString();
}

void SetFileDialogInterceptor(FileDialogInterceptor interceptor) {
    Interceptor() = std::move(interceptor);
}
