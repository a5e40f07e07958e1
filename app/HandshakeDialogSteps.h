// The handshake's steps on the main window, each carried out on the GUI thread while
// the worker waits.
#pragma once

#include "app/KestrelDlg.h"
#include "modbus/AccessHandshakeHost.h"
#include "modbus/HandshakeOutcome.h"

class HandshakeDialogSteps : public AccessHandshakeHost {
public:
    explicit HandshakeDialogSteps(CKestrelDlg& dialog) : m_dialog(dialog) {}

    std::string ReadPassword() override;
    bool IsAccessCode(const std::string& typed) const override;
    void EnableChooseFirmware() override;
    std::uint32_t ReadPcsAddress() override;
    std::optional<LocalAddressList> LocalHostAddresses() override;
    void KeepUpdateServer() override;
    void MoveUpdateServer(const std::array<std::uint8_t, 4>& octets) override;
    void AnnounceAccess(const std::string& adapterAddress) override;

    // Shows how the run ended, then arms the next run or ends the program.
    void Conclude(const HandshakeOutcome& outcome);

private:
    void ShowMessage(const char* text);

    CKestrelDlg& m_dialog;
};
