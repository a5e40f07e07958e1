// The access worker's thread procedure: one handshake run for the main window.
#pragma once

#include "platform/Afx.h"

UINT AccessHandshakeProc(LPVOID mainWindow);
