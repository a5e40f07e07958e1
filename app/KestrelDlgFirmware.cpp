// Choosing the firmware file and sending it.
#include "app/KestrelDlg.h"
#include "platform/FileDialog.h"
#include "platform/ScopedFlag.h"
#include "res/Messages.h"
#include "res/resource.h"
#include "server/MessageList.h"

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
    FirmwareTransfer transfer(firmware, *this);
    TransferOutcome outcome = transfer.Run();
    if (outcome == TransferOutcome::Sent && !(before && firmware.IsUnchangedSince(*before)))
        outcome = TransferOutcome::TransferError;
    ReportTransferOutcome(outcome);
    GetDlgItem(IDC_SEND_PASSWORD)->EnableWindow(m_bPasswordEdited);
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(TRUE);
}

void CKestrelDlg::ReportTransferOutcome(TransferOutcome outcome) {
    switch (outcome) {
    case TransferOutcome::Sent:
        g_listMessages.AddString(Messages::FirmwareSent);
        g_listMessages.AddString(Messages::WaitForHmi);
        break;
    case TransferOutcome::ConnectionDown:
        MessageBox(Messages::ConnectionDown);
        break;
    case TransferOutcome::TransferError:
        MessageBox(Messages::TransferError);
        break;
    case TransferOutcome::Stopped:
        break;
    }
}
