// Choosing the firmware file and sending it.
#include "app/KestrelDlg.h"
#include "app/WindowFirmwareTransfer.h"
#include "platform/FileDialog.h"
#include "platform/ScopedFlag.h"
#include "res/Messages.h"
#include "res/resource.h"

void CKestrelDlg::OnBnClickedChooseFirmware() {
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                        this);
    if (chooser.DoModal() == IDOK) {
        m_strFirmwarePath = chooser.GetPathName();
        m_strFirmwareName = chooser.GetFileName();
    }
    GetDlgItem(IDC_FIRMWARE_PATH)->SetWindowText(m_strFirmwarePath);
    if (!m_bTransferRunning)
        GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(TRUE);
}

void CKestrelDlg::OnBnClickedUpdateNow() {
    CFile firmware(m_strFirmwarePath, CFile::modeRead | CFile::shareExclusive);
    // The file is read while it is sent: a file rewritten meanwhile reaches the PCS mixed.
    const std::optional<FileSnapshot> before = firmware.GetSnapshot();
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(FALSE);
    // A handshake run may move the server, which would end the transfer under way.
    GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(FALSE);
    const ScopedFlag running(m_bTransferRunning);
    // Chosen once: a connection accepted meanwhile gets the next update, whole.
    const std::shared_ptr<CClientSocket> pcs = NewestPcsConnection();
    WindowFirmwareTransfer transfer(firmware, *this);
    const FirmwareStreamResult result = transfer.Run(pcs ? pcs->m_hSocket : kNoFirmwareConnection);
    if (result.outcome == FirmwareStreamOutcome::Sent &&
        !(before && firmware.IsUnchangedSince(*before)))
        MessageBox(Messages::TransferError);
    else
        ReportTransferOutcome(result);
    GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(m_bPasswordEdited);
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(TRUE);
}

void CKestrelDlg::ReportTransferOutcome(const FirmwareStreamResult& result) {
    switch (result.outcome) {
    case FirmwareStreamOutcome::Sent:
        m_listMessages.AddLine(Messages::FirmwareSent);
        m_listMessages.AddLine(Messages::WaitForHmi);
        break;
    case FirmwareStreamOutcome::ConnectionDown:
        MessageBox(Messages::ConnectionDown);
        break;
    case FirmwareStreamOutcome::NoConnection:
    case FirmwareStreamOutcome::FileEndedEarly:
    case FirmwareStreamOutcome::FileReadFailed:
        MessageBox(Messages::TransferError);
        break;
    case FirmwareStreamOutcome::Stopped:
        break;
    }
}
