#include "app/KestrelApp.h"

#include "app/KestrelDlg.h"

CKestrelApp theApp;

BOOL CKestrelApp::InitInstance() {
    CKestrelDlg mainWindow;
    m_pMainWnd = &mainWindow;
    mainWindow.DoModal();
    m_pMainWnd = nullptr;
    // The window has closed: the program ends instead of running a loop of its own.
    return FALSE;
}
