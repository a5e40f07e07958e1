// The one entry point through which every message box is shown.
#pragma once

#include "platform/Afx.h"

#include <functional>
#include <string>

class CWnd;

enum class MessageBoxIcon { None, Information, Warning, Error };

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    MessageBoxIcon icon;
    bool yesNo = false; // asks a question: answered IDYES or IDNO, not IDOK
};

// Shows a modal box with an OK button, or Yes and No for MB_YESNO. A null caption means the
// application name.
int ShowMessageBox(CWnd* owner, const std::string& text, const char* caption, UINT type);

// The application's own box: an OK box gets the warning icon.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);

// Replaces the window by a call that answers for it (tests record boxes this way).
using MessageBoxInterceptor = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxInterceptor(MessageBoxInterceptor interceptor);
