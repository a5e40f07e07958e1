// Choosing the firmware file, sending it, and what the transfers report.
#include "app/AddressForms.h"
#include "app/KestrelDlg.h"
#include "platform/FileDialog.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"
#include "res/Templates.h"
#include "res/TransferWords.h"
#include "res/resource.h"
#include "session/FirmwareSent.h"

#include <algorithm>

void CKestrelDlg::OnBnClickedChooseFirmware() {
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                        this);
    bool usable = true;
    if (chooser.DoModal() == IDOK) {
        m_strFirmwarePath = chooser.GetPathName();
        m_strFirmwareName = chooser.GetFileName();
        // A send that waited for the digest of the file chosen before is called off.
        if (m_bSendWhenRead)
            EndUpdate();
        try {
            OpenFirmwareImage();
        } catch (const CFileException& failure) {
            m_listMessages.AddLine(failure.Describe());
        }
        usable = !RefuseEmptyFirmware();
    }
    GetDlgItem(IDC_FIRMWARE_PATH)->SetWindowText(m_strFirmwarePath);
    if (!m_bTransferRunning)
        GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(usable && !IsFirmwareHeldBack() ? TRUE : FALSE);
}

// One open, one read: the digest shown is that of the bytes the update sends. A large file is
// read in steps while the window stays usable. Throws CFileException.
void CKestrelDlg::OpenFirmwareImage() {
    // Its lock goes before the file is opened again.
    m_firmwareImage.reset();
    m_firmwareImage = std::make_shared<FirmwareImage>(m_strFirmwarePath);
    if (m_firmwareImage->Size() > 0)
        m_firmwareImage->Hash([this](FirmwareReading reading, const std::string& failure) {
            OnFirmwareRead(reading, failure);
        });
}

bool CKestrelDlg::IsFirmwareImageCurrent() const {
    return m_firmwareImage && m_firmwareImage->Path() == m_strFirmwarePath &&
           (m_firmwareImage->IsHashing() ||
            (!m_firmwareImage->Sha256().empty() && SignatureFileUnchanged(m_signature))) &&
           m_firmwareImage->IsUnchanged();
}

// An empty file would be "sent successful" to a PCS that got nothing.
bool CKestrelDlg::RefuseEmptyFirmware() {
    if (!m_firmwareImage || m_firmwareImage->Size() > 0)
        return false;
    m_firmwareImage.reset();
    MessageBox(Messages::FirmwareEmpty + m_strFirmwarePath);
    return true;
}

// Size and digest, for the engineer to hold against the release note.
void CKestrelDlg::OnFirmwareRead(FirmwareReading reading, const std::string& failure) {
    const std::string& path = m_firmwareImage->Path();
    if (reading == FirmwareReading::Hashed) {
        if (!AcceptFirmwareSignature())
            HoldBackFirmware();
        else if (m_bSendWhenRead)
            SendFirmware();
        return;
    }
    const std::string text =
        reading == FirmwareReading::Changed ? Messages::FirmwareChangedWhileRead + path : failure;
    if (!m_bSendWhenRead) {
        m_listMessages.AddLine(text);
        return;
    }
    MessageBox(text);
    EndUpdate();
}

// The file as chosen, unless it changed since: then it is read again, and its new digest shown,
// before anything is sent.
void CKestrelDlg::OnBnClickedUpdateNow() {
    if (m_bTransferRunning || IsFirmwareHeldBack())
        return;
    if (!IsFirmwareImageCurrent())
        OpenFirmwareImage();
    const bool empty = RefuseEmptyFirmware();
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(FALSE);
    if (empty)
        return;
    // A handshake run may move the server, which would end the transfer under way.
    GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(FALSE);
    m_bTransferRunning = true;
    if (m_firmwareImage->IsHashing())
        m_bSendWhenRead = true;
    else
        SendFirmware();
}

// The file chosen, once its digest is read; nothing before.
JobFile CKestrelDlg::ChosenFirmware() const {
    if (!m_firmwareImage || m_firmwareImage->IsHashing() || m_firmwareImage->Sha256().empty())
        return {};
    // A refused file is recorded as sent against its signature only once the engineer said so.
    return DescribeFirmwareSent(*m_firmwareImage, m_signature.Refused() && !m_bUnsignedConfirmed
                                                      ? SignatureCheck{}
                                                      : m_signature);
}

void CKestrelDlg::SendFirmware() {
    m_bSendWhenRead = false;
    m_sendingSize = static_cast<std::uint64_t>(m_firmwareImage->Size());
    ShowProgressBar(m_sendingSize);
    m_streams = 0;
    m_siteUpdate->SetWaitBack(WaitBack());
    m_bStagedRun = m_siteUpdate->HoldsPcsBack();
    if (m_siteUpdate->StartUpdate(m_firmwareImage))
        return;
    // No PCS was given access.
    MessageBox(Messages::TransferError);
    EndUpdate();
}

void CKestrelDlg::ShowProgressBar(std::uint64_t length) {
    m_progress = std::make_unique<CProgressCtrl>();
    m_progress->Create(PBS_SMOOTH, RECT{}, this, IDC_UPDATE_PROGRESS);
    PlaceControl(*m_progress, kUpdateProgressPlace);
    m_progress->SetRange64(0, static_cast<std::int64_t>(length));
    m_progress->SetPos64(0);
}

// One bar for every PCS: it shows the one furthest behind among those still receiving.
void CKestrelDlg::OnProgress(std::uint32_t pcs, std::uint64_t acknowledged) {
    m_acknowledged[pcs] = acknowledged;
    if (IsSitePcs(pcs))
        m_siteTable.SetProgress(pcs, acknowledged);
    const auto least = std::min_element(
        m_acknowledged.begin(), m_acknowledged.end(),
        [](const auto& left, const auto& right) { return left.second < right.second; });
    if (m_progress && least != m_acknowledged.end())
        m_progress->SetPos64(static_cast<std::int64_t>(least->second));
}

void CKestrelDlg::OnOutcome(const SitePcsOutcome& outcome) {
    if (!outcome.transfer) {
        if (IsSitePcs(outcome.pcs))
            OnSiteHandshakeEnded(outcome);
        else if (outcome.handshake)
            OnHandshakeEnded(*outcome.handshake);
        return;
    }
    if (IsSitePcs(outcome.pcs))
        m_siteTable.ShowEnding(outcome);
    // A PCS given access but not sent to ends too when the window closes.
    if (m_streaming.erase(outcome.pcs) == 0)
        return;
    m_acknowledged.erase(outcome.pcs);
    m_ended.push_back(outcome);
    if (m_streams > 1 || m_bStagedRun)
        m_listMessages.AddLine(DottedText(OctetsFromNetworkOrder(outcome.pcs)) + ": " +
                               SiteOutcomeText(outcome.transfer->result.outcome));
    if (m_streaming.empty() && !m_bStagedRun)
        FinishUpdate(std::exchange(m_ended, {}));
}

// The update's end is that of its own streams: a PCS given access meanwhile waits for the next.
// A staged update's is the site's.
void CKestrelDlg::OnFinished(const std::vector<SitePcsOutcome>& outcomes) {
    if (m_bStagedRun) {
        m_ended.clear();
        FinishUpdate(outcomes);
    }
}

void CKestrelDlg::FinishUpdate(const std::vector<SitePcsOutcome>& outcomes) {
    ReportUpdateEnd(outcomes);
    EndUpdate();
}

// One PCS: its outcome as the box or lines of old. Several, each with its line as it ended:
// the box of the first stream that failed; else one box naming each PCS not updated (not back,
// not started) and why; else the success lines once. A window closing says no more.
void CKestrelDlg::ReportUpdateEnd(const std::vector<SitePcsOutcome>& outcomes) {
    if (m_bClosing)
        return;
    std::vector<PcsTransferOutcome> transfers;
    std::vector<std::pair<std::string, std::string>> notUpdated;
    for (const SitePcsOutcome& outcome : outcomes) {
        if (outcome.transfer)
            transfers.push_back(*outcome.transfer);
        if (!outcome.Succeeded())
            notUpdated.emplace_back(DottedText(OctetsFromNetworkOrder(outcome.pcs)),
                                    SiteRowEnding(outcome).second);
    }
    if (transfers.empty())
        return;
    const auto failed = std::find_if(transfers.begin(), transfers.end(), [](const auto& each) {
        return each.result.outcome != FirmwareStreamOutcome::Sent;
    });
    if (failed != transfers.end())
        ReportTransferOutcome(*failed);
    else if (!m_sitePcs.empty() && !notUpdated.empty())
        MessageBox(SiteUpdateFailures(notUpdated));
    else
        ReportTransferOutcome(transfers.front());
}

void CKestrelDlg::EndUpdate() {
    m_bTransferRunning = false;
    m_bStagedRun = false;
    m_bSendWhenRead = false;
    GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(m_bPasswordEdited);
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(TRUE);
    m_progress.reset();
}

void CKestrelDlg::ReportTransferOutcome(const PcsTransferOutcome& outcome) {
    const TransferWords words = WordsFor(outcome.result.outcome);
    switch (words.shows) {
    case WindowShows::ListLines:
        m_listMessages.AddLine(words.window);
        m_listMessages.AddLine(words.windowNext);
        break;
    case WindowShows::Box:
        MessageBox(words.window);
        break;
    case WindowShows::FileBox:
        CFileException(m_strFirmwarePath, outcome.result.systemError).ReportError(this);
        break;
    case WindowShows::Nothing:
        break;
    }
}
