/*
 * Runs one handshake over the window passed in, which must be a CKestrelDlg, then concludes it.
 */
#include "app/AccessHandshakeProc.h"

#include "app/HandshakeDialogSteps.h"
#include "modbus/AccessHandshake.h"

UINT AccessHandshakeProc(LPVOID mainWindow) {
    HandshakeDialogSteps steps(*static_cast<CKestrelDlg*>(mainWindow));
    steps.Conclude(AccessHandshake(steps).Run());
    return 0;
}
