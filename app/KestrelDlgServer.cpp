// Starting the update server and the access handshake that may move it.
#include "app/AddressForms.h"
#include "app/KestrelDlg.h"
#include "platform/AsyncSocket.h"
#include "platform/SecretMemory.h"
#include "res/HandshakeEndingWords.h"
#include "res/Messages.h"
#include "res/ServerStartWords.h"
#include "res/resource.h"

void CKestrelDlg::OnBnClickedStartServer() {
    Octets fields{};
    if (m_ipServer.GetAddress(fields[0], fields[1], fields[2], fields[3]) == 0) {
        MessageBox(Messages::ServerIpMissing);
        return;
    }
    if (!AfxSocketInit()) {
        MessageBox(Messages::SocketInitFailed, Messages::SocketInitFailedCaption, MB_ICONERROR);
        return;
    }
    m_siteUpdate->StartServer(NetworkOrderFromControlValue(ControlValueFromOctets(fields)));
}

void CKestrelDlg::OnServerStarted(ServerStartOutcome outcome, std::uint32_t, bool moving) {
    const ServerStartWords words = WordsFor(outcome);
    MessageBox(moving ? words.windowMoved : words.window);
    if (outcome != ServerStartOutcome::Listening)
        return;
    GetDlgItem(IDC_START_SERVER)->EnableWindow(FALSE);
    GetDlgItem(IDC_PASSWORD)->EnableWindow(TRUE);
}

bool CKestrelDlg::IsAccessArmed() const {
    return m_bAccessArmed && !m_siteUpdate->HandshakesRunning();
}

void CKestrelDlg::OnBnClickedSendPassword() {
    if (!IsAccessArmed())
        return;
    m_strPassword = GetDlgItem(IDC_PASSWORD)->GetWindowText();
    // With the site table empty the one PCS of "PCS IP" is given access, as ever.
    std::vector<std::uint32_t> pcs;
    if (m_siteTable.Empty()) {
        DWORD typed = 0;
        m_ipPcs.GetAddress(typed);
        m_sitePcs.clear();
        m_siteUpdate->SetStages(0, std::nullopt);
        pcs = {NetworkOrderFromControlValue(typed)};
    } else {
        pcs = StartSiteAccess();
    }
    m_siteUpdate->SetRecordedFirmware(ChosenFirmware());
    m_siteUpdate->GiveAccess(pcs, m_strPassword);
    // The job holds the code now; the window keeps no copy.
    WipeSecret(m_strPassword);
}

// A site's wrong code has its box once here; no PCS of it was contacted.
void CKestrelDlg::OnCodeChecked(bool matches) {
    if (matches)
        GetDlgItem(IDC_CHOOSE_FIRMWARE)->EnableWindow(TRUE);
    else if (!m_sitePcs.empty() && !m_bSiteCodeWrong) {
        m_bSiteCodeWrong = true;
        MessageBox(Messages::WrongPassword);
    }
}

void CKestrelDlg::OnPhase(const SitePhaseReport& report) {
    const Octets octets = OctetsFromNetworkOrder(report.local);
    if (IsSitePcs(report.pcs) && report.phase != SitePhase::ServerMoving) {
        OnSitePhase(report);
        if (report.phase != SitePhase::Receiving)
            return;
    }
    switch (report.phase) {
    case SitePhase::ServerMoving:
        m_ipServer.SetAddress(octets[0], octets[1], octets[2], octets[3]);
        return;
    case SitePhase::ServerPlaced:
        MessageBox(report.moved ? Messages::ServerIpCheckSuccess : Messages::ServerIpNormal);
        return;
    case SitePhase::AccessAnnounced:
        // The code itself is never shown.
        m_listMessages.AddLine(Messages::MaskedAccessCode + DottedText(octets));
        return;
    case SitePhase::AccessGiven:
        OnHandshakeEnded(*report.handshake);
        return;
    case SitePhase::ConnectedBack:
        m_listMessages.AddLine(DottedText(OctetsFromNetworkOrder(report.pcs)) +
                               Messages::ClientJoined);
        return;
    case SitePhase::Receiving:
        m_acknowledged[report.pcs] = 0;
        m_streaming.insert(report.pcs);
        ++m_streams;
        return;
    case SitePhase::WatchingBack:
        return;
    }
}

// The record is written before the box, which waits. A search that found no adapter reaching
// the right PCS keeps the window, the update server and the access given to other PCS.
void CKestrelDlg::OnHandshakeEnded(const HandshakeOutcome& outcome) {
    const HandshakeEndingWords words = WordsFor(outcome.ending);
    if (*words.window != '\0')
        MessageBox(words.window);
}
