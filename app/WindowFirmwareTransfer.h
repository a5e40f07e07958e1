// The firmware stream as the window runs it: a progress bar of the bytes the PCS has
// acknowledged for as long as the object lives, and the window's waiting events handled
// between pieces and while the PCS does not read. Only a request to close the window
// stops it.
#pragma once

#include "platform/Dialog.h"
#include "platform/File.h"
#include "platform/ProgressCtrl.h"
#include "server/FirmwareStream.h"

class WindowFirmwareTransfer {
public:
    // Shows the progress bar.
    WindowFirmwareTransfer(CFile& firmware, CDialog& window);

    // Streams the whole file to connection (or kNoFirmwareConnection). A read error leaves
    // as CFileException.
    FirmwareStreamResult Run(int connection);

private:
    CFile& m_firmware;
    CDialog& m_window;
    CProgressCtrl m_progress;
};
