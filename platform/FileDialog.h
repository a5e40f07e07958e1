// The open-file dialog.
#pragma once

#include "platform/Afx.h"

#include <functional>
#include <optional>
#include <string>

class CWnd;

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr,
                const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);

    INT_PTR DoModal();
    std::string GetPathName() const { return m_path; }
    std::string GetFileName() const;

private:
    CWnd* m_parent;
    std::string m_path;
};

// Replaces the window by a call that picks the file, or none for a cancel (for tests).
using FileDialogInterceptor = std::function<std::optional<std::string>()>;
void SetFileDialogInterceptor(FileDialogInterceptor interceptor);
