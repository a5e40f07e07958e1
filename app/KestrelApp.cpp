#include "app/KestrelApp.h"

#include "app/KestrelDlg.h"
#include "platform/SecretMemory.h"

CKestrelApp theApp;

BOOL CKestrelApp::InitInstance() {
    // The access code is typed into this window: no core dump may carry it away.
    KeepSecretsOutOfCoreDumps();
    CKestrelDlg mainWindow;
    m_pMainWnd = &mainWindow;
    mainWindow.DoModal();
    m_pMainWnd = nullptr;
    // Closed by a signal: the status says which, as it would have without the window's stop.
    if (const int signal = mainWindow.StopSignal())
        AfxEndProcess(128 + signal);
    // The window has closed: the program ends instead of running a loop of its own.
    return FALSE;
}
