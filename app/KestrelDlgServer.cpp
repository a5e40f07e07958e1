// Starting the update server and the access handshake that may move it.
#include "app/AddressForms.h"
#include "app/KestrelDlg.h"
#include "platform/WinApp.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"
#include "res/resource.h"

#include <optional>

namespace {

// The search for an adapter that reaches the right PCS ends the program when it fails.
std::optional<int> ExitStatusAfter(HandshakeEnding ending) {
    switch (ending) {
    case HandshakeEnding::NoAdapterMatched:
    case HandshakeEnding::SearchPastLastAdapter:
    case HandshakeEnding::AdapterAddressZero:
        return 0;
    default:
        return std::nullopt;
    }
}

} // namespace

void CKestrelDlg::OnBnClickedStartServer() {
    Octets fields{};
    if (m_ipServer.GetAddress(fields[0], fields[1], fields[2], fields[3]) == 0) {
        MessageBox(Messages::ServerIpMissing);
        return;
    }
    m_updateSession->StartServer(NetworkOrderFromControlValue(ControlValueFromOctets(fields)));
}

void CKestrelDlg::OnServerStarted(ServerStartOutcome outcome, std::uint32_t, bool moving) {
    switch (outcome) {
    case ServerStartOutcome::SocketLayerFailed:
        MessageBox(Messages::SocketInitFailed, Messages::SocketInitFailedCaption, MB_ICONERROR);
        return;
    case ServerStartOutcome::BindFailed:
        MessageBox(Messages::ServerEstablishFailed);
        return;
    case ServerStartOutcome::ListenFailed:
        MessageBox(Messages::ServerListenFailed);
        return;
    case ServerStartOutcome::Listening:
        break;
    }
    MessageBox(moving ? Messages::ServerReinstituted : Messages::ServerEstablished);
    GetDlgItem(IDC_START_SERVER)->EnableWindow(FALSE);
    GetDlgItem(IDC_PASSWORD)->EnableWindow(TRUE);
}

bool CKestrelDlg::IsAccessArmed() const {
    return m_bAccessArmed && m_updateSession->HandshakesRunning() == 0;
}

void CKestrelDlg::OnBnClickedSendPassword() {
    if (!IsAccessArmed())
        return;
    m_strPassword = GetDlgItem(IDC_PASSWORD)->GetWindowText();
    DWORD pcs = 0;
    m_ipPcs.GetAddress(pcs);
    m_updateSession->StartHandshake({m_strPassword, NetworkOrderFromControlValue(pcs), {}});
}

void CKestrelDlg::OnCodeAccepted() {
    GetDlgItem(IDC_CHOOSE_FIRMWARE)->EnableWindow(TRUE);
}

void CKestrelDlg::OnServerMoving(std::uint32_t local) {
    const Octets octets = OctetsFromNetworkOrder(local);
    m_ipServer.SetAddress(octets[0], octets[1], octets[2], octets[3]);
}

void CKestrelDlg::OnServerPlaced(std::uint32_t, bool moved) {
    MessageBox(moved ? Messages::ServerIpCheckSuccess : Messages::ServerIpNormal);
}

void CKestrelDlg::OnAccessAnnounced(std::uint32_t, const std::string& adapterAddress) {
    // The code itself is never shown.
    m_listMessages.AddLine(Messages::MaskedAccessCode + adapterAddress);
}

void CKestrelDlg::OnHandshakeFinished(const HandshakeOutcome& outcome) {
    // Recorded before the box, which waits, and before an ending that ends the program.
    m_jobJournal.RecordNoAccess(outcome, ChosenFirmware());
    const std::string text = HandshakeEndingText(outcome.ending);
    if (!text.empty())
        MessageBox(text);
    if (const std::optional<int> status = ExitStatusAfter(outcome.ending))
        AfxEndProcess(*status);
}
