// Choosing the firmware file, sending it, and what the transfers report.
#include "app/AddressForms.h"
#include "app/KestrelDlg.h"
#include "platform/FileDialog.h"
#include "platform/FileSha256.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"
#include "res/resource.h"

#include <algorithm>

namespace {
constexpr RECT kProgressBarRect{35, 130, 375, 155};
} // namespace

void CKestrelDlg::OnBnClickedChooseFirmware() {
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                        this);
    if (chooser.DoModal() == IDOK) {
        m_strFirmwarePath = chooser.GetPathName();
        m_strFirmwareName = chooser.GetFileName();
        ShowFirmwareDigest();
    }
    GetDlgItem(IDC_FIRMWARE_PATH)->SetWindowText(m_strFirmwarePath);
    if (!m_bTransferRunning)
        GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(TRUE);
}

// Size and digest, for the engineer to hold against the release note. Kept for the service
// record while the file stays as it was read: a large file is read once, not once more for
// every PCS it goes to.
void CKestrelDlg::ShowFirmwareDigest() {
    m_chosenFirmware.reset();
    const std::optional<FileSnapshot> before = SnapshotOfPath(m_strFirmwarePath);
    const FileSha256Result digest = Sha256OfPath(m_strFirmwarePath);
    if (!digest.sha256) {
        m_listMessages.AddLine(digest.failure);
        return;
    }
    const std::int64_t size = before ? before->size : 0;
    m_listMessages.AddLine(m_strFirmwareName + ": " + std::to_string(size) + " bytes, SHA-256 " +
                           *digest.sha256);
    if (before && before == SnapshotOfPath(m_strFirmwarePath))
        m_chosenFirmware = ChosenFirmware{{m_strFirmwarePath, *digest.sha256, size}, *before};
}

void CKestrelDlg::OnBnClickedUpdateNow() {
    if (m_bTransferRunning)
        return;
    auto firmware =
        std::make_shared<CFile>(m_strFirmwarePath, CFile::modeRead | CFile::shareExclusive);
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(FALSE);
    // A handshake run may move the server, which would end the transfer under way.
    GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(FALSE);
    m_bTransferRunning = true;
    const bool chosenHolds = m_chosenFirmware && m_chosenFirmware->file.path == m_strFirmwarePath &&
                             firmware->IsUnchangedSince(m_chosenFirmware->snapshot);
    m_sentFirmware = chosenHolds ? m_chosenFirmware->file : DescribeJobFile(m_strFirmwarePath);
    ShowProgressBar(firmware->GetLength());
    for (const std::uint32_t pcs : m_updateSession->Granted())
        m_acknowledged[pcs] = 0;
    m_updateSession->StartUpdate(std::move(firmware));
}

void CKestrelDlg::ShowProgressBar(std::uint64_t length) {
    m_progress = std::make_unique<CProgressCtrl>();
    m_progress->Create(PBS_SMOOTH, kProgressBarRect, this, IDC_UPDATE_PROGRESS);
    m_progress->SetRange64(0, static_cast<std::int64_t>(length));
    m_progress->SetPos64(0);
}

// One bar for every PCS: it shows the one furthest behind among those still receiving.
void CKestrelDlg::OnTransferProgress(std::uint32_t pcs, std::uint64_t acknowledged) {
    m_acknowledged[pcs] = acknowledged;
    const auto least = std::min_element(
        m_acknowledged.begin(), m_acknowledged.end(),
        [](const auto& left, const auto& right) { return left.second < right.second; });
    if (m_progress && least != m_acknowledged.end())
        m_progress->SetPos64(static_cast<std::int64_t>(least->second));
}

void CKestrelDlg::OnTransferFinished(const PcsTransferOutcome& outcome) {
    m_acknowledged.erase(outcome.pcs);
    m_jobJournal.RecordTransfer(outcome, m_sentFirmware);
    if (m_updateSession->UpdateSize() > 1)
        m_listMessages.AddLine(DottedText(OctetsFromNetworkOrder(outcome.pcs)) + ": " +
                               SiteOutcomeText(outcome.result.outcome));
}

// One PCS: its outcome as the box or lines of old. Several: a line for each as it ended, the
// success lines once all succeeded, else one box for the first failure.
void CKestrelDlg::OnUpdateFinished(const std::vector<PcsTransferOutcome>& outcomes) {
    const auto failed = std::find_if(outcomes.begin(), outcomes.end(), [](const auto& outcome) {
        return outcome.result.outcome != FirmwareStreamOutcome::Sent;
    });
    if (outcomes.empty())
        MessageBox(Messages::TransferError);
    else if (outcomes.size() == 1 || failed == outcomes.end())
        ReportTransferOutcome(outcomes.front());
    else
        ReportTransferOutcome(*failed);
    m_bTransferRunning = false;
    GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(m_bPasswordEdited);
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(TRUE);
    m_progress.reset();
}

void CKestrelDlg::ReportTransferOutcome(const PcsTransferOutcome& outcome) {
    switch (outcome.result.outcome) {
    case FirmwareStreamOutcome::Sent:
        m_listMessages.AddLine(Messages::FirmwareSent);
        m_listMessages.AddLine(Messages::WaitForHmi);
        break;
    case FirmwareStreamOutcome::ConnectionDown:
    case FirmwareStreamOutcome::Stalled:
        MessageBox(Messages::ConnectionDown);
        break;
    case FirmwareStreamOutcome::ResetAfterLastByte:
        MessageBox(Messages::ResetAfterLastByte);
        break;
    case FirmwareStreamOutcome::FileReadFailed:
        CFileException(m_strFirmwarePath, outcome.result.systemError).ReportError(this);
        break;
    case FirmwareStreamOutcome::NoConnection:
    case FirmwareStreamOutcome::FileEndedEarly:
    case FirmwareStreamOutcome::FileChanged:
        MessageBox(Messages::TransferError);
        break;
    case FirmwareStreamOutcome::Stopped:
        break;
    }
}
