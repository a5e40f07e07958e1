// The batch group: the link to the PCS and the run over the register list. While a link
// opens or a run writes, the group's buttons wait: a second run never starts meanwhile.
#include "app/AddressForms.h"
#include "app/KestrelDlg.h"
#include "modbus/RegisterList.h"
#include "platform/MessageBox.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"
#include "res/resource.h"

namespace {
constexpr const char* kRegisterListPath = ".//default.ini";
} // namespace

void CKestrelDlg::OnBnClickedConnect() {
    if (m_siteWrite->Busy())
        return;
    if (!FillLocalAddress()) {
        MessageBox(Messages::SocketLibraryFailed);
        return;
    }
    DWORD pcs = 0;
    m_ipBatchPcs.GetAddress(pcs);
    EnableBatchControls(false);
    m_siteWrite->OpenLink(NetworkOrderFromControlValue(pcs));
}

void CKestrelDlg::OnLinkOpened(std::uint32_t pcs, ConnectOutcome outcome) {
    m_batchLinkPcs = pcs;
    if (outcome == ConnectOutcome::Connected)
        m_bBatchSettingUsable = true;
    EnableBatchControls(true);
    if (outcome != ConnectOutcome::Connected)
        MessageBox(BatchConnectFailureText(outcome));
}

// The run goes to the PCS the link was opened to, which the address box shows: "Batch setting"
// waits while the box shows another PCS.
void CKestrelDlg::OnBnClickedBatchSetting() {
    if (m_siteWrite->Busy() || !BatchFieldShowsLinkedPcs())
        return;
    const CheckedList list = LoadRegisterList(kRegisterListPath);
    // Held before the run starts: a list of no pairs ends it at once.
    if (std::holds_alternative<RegisterList>(list))
        EnableBatchControls(false);
    m_siteWrite->Run(list, kRegisterListPath);
}

void CKestrelDlg::OnListRejected(const BatchRunOutcome& outcome) {
    AfxMessageBox(BatchOutcomeText(outcome));
}

void CKestrelDlg::OnWritten(std::uint32_t, const WriteReport&) {}

void CKestrelDlg::OnPcsFinished(const PcsWriteOutcome& outcome) {
    EnableBatchControls(true);
    m_listMessages.AddLine(DottedText(OctetsFromNetworkOrder(outcome.pcs)) + ": " +
                           BatchOutcomeText(*outcome.run));
    AfxMessageBox(BatchOutcomeText(*outcome.run));
}

void CKestrelDlg::OnSiteWriteFinished(const std::vector<PcsWriteOutcome>&) {}

void CKestrelDlg::OnIpnFieldChangedBatchPcsIp() {
    // A run or a link under way enables the group when it ends.
    if (m_siteWrite && !m_siteWrite->Busy())
        EnableBatchControls(true);
}

void CKestrelDlg::EnableBatchControls(bool enable) {
    GetDlgItem(IDC_CONNECT)->EnableWindow(enable);
    GetDlgItem(IDC_BATCH_SETTING)
        ->EnableWindow(enable && m_bBatchSettingUsable && BatchFieldShowsLinkedPcs());
}

bool CKestrelDlg::BatchFieldShowsLinkedPcs() const {
    DWORD shown = 0;
    m_ipBatchPcs.GetAddress(shown);
    return NetworkOrderFromControlValue(shown) == m_batchLinkPcs;
}
