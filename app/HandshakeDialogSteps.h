// The handshake's steps on the main window, each carried out on the GUI thread while
// the worker waits.
#pragma once

#include "app/KestrelDlg.h"
#include "modbus/AccessHandshakeHost.h"

class HandshakeDialogSteps : public AccessHandshakeHost {
public:
    explicit HandshakeDialogSteps(CKestrelDlg& dialog) : m_dialog(dialog) {}

    std::string ReadPassword() override;
    bool IsAccessCode(const std::string& typed) const override;
    void EnableChooseFirmware() override;
    std::uint32_t ReadPcsAddress() override;
    void SetServerAddress(const std::array<std::uint8_t, 4>& octets) override;
    void RestartUpdateServer() override;
    void AddMessageLine(const std::string& line) override;
    void ShowMessage(const char* text) override;
    void ArmSuccessor() override;
    std::optional<LocalAddressList> LocalHostAddresses() override;

private:
    CKestrelDlg& m_dialog;
};
