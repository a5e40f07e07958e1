/*
 * Carries out the handshake's steps for the worker thread, handing window work to the GUI thread
 * and passing back what was read. Results leave those calls through locals captured by reference,
 * which works because the worker waits for each call to end. Checking the code and listing local
 * addresses touch no control, so they run on the calling thread. Conclude belongs after the run
 * and decides whether the program goes on.
 */
#include "app/HandshakeDialogSteps.h"

#include "app/KestrelSettings.h"
#include "platform/GuiThread.h"
#include "platform/WinApp.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"
#include "res/resource.h"

#include <optional>

namespace {

// The search for an adapter that reaches the right PCS ends the program when it fails, as
// does a socket layer that cannot start.
std::optional<int> ExitStatusAfter(HandshakeEnding ending) {
    // No value means that the program goes on. Zero is a real exit status and still ends it, so
    // callers must test for a value, not for a nonzero number.
    switch (ending) {
    case HandshakeEnding::SocketLayerFailed:
        return -1;
    case HandshakeEnding::NoAdapterMatched:
    case HandshakeEnding::SearchPastLastAdapter:
    case HandshakeEnding::AdapterAddressZero:
        return 0;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string HandshakeDialogSteps::ReadPassword() {
    std::string typed;
    RunOnGuiThread([&] {
        m_dialog.m_strPassword = m_dialog.GetDlgItem(IDC_PASSWORD)->GetWindowText();
        // Copied inside the same GUI call, so that the worker goes on with a string of its own and
        // not with a member the GUI thread may change.
        typed = m_dialog.m_strPassword;
    });
    return typed;
}

bool HandshakeDialogSteps::IsAccessCode(const std::string& typed) const {
    // The record is loaded for each check and not kept here; without one, no typed text matches.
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

std::optional<LocalAddressList> HandshakeDialogSteps::LocalHostAddresses() {
    return LocalIPv4Addresses();
}

void HandshakeDialogSteps::KeepUpdateServer() {
    ShowMessage(Messages::ServerIpNormal);
}

void HandshakeDialogSteps::MoveUpdateServer(const std::array<std::uint8_t, 4>& octets) {
    RunOnGuiThread([&] {
        // The address is set before the restart and in the same call, so that the restart finds
        // the new address in the field.
        m_dialog.m_ipServer.SetAddress(octets[0], octets[1], octets[2], octets[3]);
        m_dialog.RestartUpdateServer();
    });
    ShowMessage(Messages::ServerIpCheckSuccess);
}

void HandshakeDialogSteps::AnnounceAccess(const std::string& adapterAddress) {
    // The code itself is never shown.
    RunOnGuiThread(
        [&] { m_dialog.m_listMessages.AddLine(Messages::MaskedAccessCode + adapterAddress); });
}

void HandshakeDialogSteps::Conclude(const HandshakeOutcome& outcome) {
    ShowMessage(HandshakeEndingText(outcome.ending));
    // The message comes before this, as the window is gone once the process ends. The worker is
    // armed again just for endings without an exit status.
    if (const std::optional<int> status = ExitStatusAfter(outcome.ending))
        AfxEndProcess(*status);
    RunOnGuiThread([&] { m_dialog.ArmAccessWorker(); });
}

void HandshakeDialogSteps::ShowMessage(const char* text) {
    RunOnGuiThread([&] { m_dialog.MessageBox(text); });
}
