// The firmware file's signature: checked against the trusted keys after every read of the
// file, shown with its size and digest, and a refused file held back until the engineer says
// to send it all the same.
#include "app/KestrelDlg.h"
#include "res/Messages.h"
#include "res/SignatureWords.h"
#include "res/resource.h"
#include "signing/TrustedKeys.h"

// A file read again, because it changed since it was chosen, is checked again too.
bool CKestrelDlg::AcceptFirmwareSignature() {
    m_signature = CheckFirmwareSignature(*m_firmwareImage, LoadTrustedKeys().Keys());
    m_bUnsignedConfirmed = false;
    m_siteUpdate->SetRecordedFirmware(ChosenFirmware());
    m_listMessages.AddLine(m_strFirmwareName + ": " + std::to_string(m_firmwareImage->Size()) +
                           " bytes, SHA-256 " + m_firmwareImage->Sha256() + ", " +
                           SignatureSummary(m_signature));
    if (!m_signature.Refused())
        return true;
    MessageBox(Messages::FirmwareSignatureRefused + SignatureRefusal(m_signature), nullptr,
               MB_ICONWARNING);
    m_bUnsignedConfirmed =
        MessageBox(Messages::SendUnsignedQuestion, nullptr, MB_YESNO | MB_ICONWARNING) == IDYES;
    // The record now names the engineer's choice.
    m_siteUpdate->SetRecordedFirmware(ChosenFirmware());
    return m_bUnsignedConfirmed;
}

// The signature belongs to the read that gave this digest, never to an earlier file's.
bool CKestrelDlg::IsFirmwareHeldBack() const {
    return m_firmwareImage && !m_firmwareImage->Sha256().empty() && m_signature.Refused() &&
           !m_bUnsignedConfirmed;
}

// An update that waited for this read ends without sending; "UPDATE NOW" stays off until a
// file is chosen again.
void CKestrelDlg::HoldBackFirmware() {
    if (m_bSendWhenRead)
        EndUpdate();
    GetDlgItem(IDC_UPDATE_NOW)->EnableWindow(FALSE);
}
