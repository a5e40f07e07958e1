#include "app/HandshakeDialogSteps.h"

#include "app/KestrelSettings.h"
#include "platform/GuiThread.h"
#include "res/resource.h"

std::string HandshakeDialogSteps::ReadPassword() {
    std::string typed;
    RunOnGuiThread([&] {
        m_dialog.m_strPassword = m_dialog.GetDlgItem(IDC_PASSWORD)->GetWindowText();
        typed = m_dialog.m_strPassword;
    });
    return typed;
}

bool HandshakeDialogSteps::IsAccessCode(const std::string& typed) const {
    const std::optional<AccessCodeRecord> record = LoadAccessCodeRecord();
    return record && MatchesAccessCode(typed, *record);
}

void HandshakeDialogSteps::EnableChooseFirmware() {
    RunOnGuiThread([&] { m_dialog.GetDlgItem(IDC_CHOOSE_FIRMWARE)->EnableWindow(TRUE); });
}

std::uint32_t HandshakeDialogSteps::ReadPcsAddress() {
    DWORD address = 0;
    RunOnGuiThread([&] { m_dialog.m_ipPcs.GetAddress(address); });
    return address;
}

void HandshakeDialogSteps::SetServerAddress(const std::array<std::uint8_t, 4>& octets) {
    RunOnGuiThread(
        [&] { m_dialog.m_ipServer.SetAddress(octets[0], octets[1], octets[2], octets[3]); });
}

void HandshakeDialogSteps::RestartUpdateServer() {
    RunOnGuiThread([&] { m_dialog.RestartUpdateServer(); });
}

void HandshakeDialogSteps::AddMessageLine(const std::string& line) {
    RunOnGuiThread([&] { m_dialog.m_listMessages.AddLine(line); });
}

void HandshakeDialogSteps::ShowMessage(const char* text) {
    RunOnGuiThread([&] { m_dialog.MessageBox(text); });
}

void HandshakeDialogSteps::ArmSuccessor() {
    RunOnGuiThread([&] { m_dialog.ArmAccessWorker(); });
}

std::optional<LocalAddressList> HandshakeDialogSteps::LocalHostAddresses() {
    return LocalIPv4Addresses();
}
