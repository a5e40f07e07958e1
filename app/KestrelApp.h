// The application: runs the main window and ends when it closes.
#pragma once

#include "platform/WinApp.h"

class CKestrelApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

extern CKestrelApp theApp;
