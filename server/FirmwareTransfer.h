// Streams an open firmware file to every connection of the current update server, in
// pieces, with a progress bar, keeping the window alive between pieces.
#pragma once

#include "platform/Dialog.h"
#include "platform/File.h"
#include "platform/ProgressCtrl.h"

enum class TransferOutcome { Sent, ConnectionDown, TransferError, Stopped };

class FirmwareTransfer {
public:
    // Shows the progress bar for as long as the transfer object lives.
    FirmwareTransfer(CFile& firmware, CDialog& window);

    // Read errors leave as CFileException.
    TransferOutcome Run();

private:
    CFile& m_firmware;
    CDialog& m_window;
    CProgressCtrl m_progress;
};
