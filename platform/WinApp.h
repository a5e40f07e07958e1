// The application object: one per program, run from main.
#pragma once

#include "platform/Afx.h"

class CWnd;
class QIcon;

using HICON = const QIcon*;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return FALSE; }

    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();

// Loads every picture size of an icon kept in a resource folder; null if there are none.
HICON AfxLoadIcon(const char* iconFolder);

// The executable's file name without extension.
const char* AfxGetAppName();

// Ends the whole process at once with this status, from any thread.
[[noreturn]] void AfxEndProcess(int exitStatus);

// Starts the toolkit, runs InitInstance of the one application object, then ends the process.
int AfxWinMain(int argc, char** argv);
