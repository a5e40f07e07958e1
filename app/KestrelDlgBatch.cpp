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
    if (m_batchSession->Busy())
        return;
    if (!FillLocalAddress()) {
        MessageBox(Messages::SocketLibraryFailed);
        return;
    }
    DWORD pcs = 0;
    m_ipBatchPcs.GetAddress(pcs);
    EnableBatchControls(false);
    m_batchSession->OpenLink(NetworkOrderFromControlValue(pcs));
}

void CKestrelDlg::OnLinkOpened(ConnectOutcome outcome) {
    if (outcome == ConnectOutcome::Connected)
        m_bBatchSettingUsable = true;
    EnableBatchControls(true);
    if (outcome != ConnectOutcome::Connected)
        MessageBox(BatchConnectFailureText(outcome));
}

void CKestrelDlg::OnBnClickedBatchSetting() {
    if (m_batchSession->Busy())
        return;
    std::variant<RegisterList, BatchRunOutcome> list = LoadRegisterList(kRegisterListPath);
    if (const BatchRunOutcome* failure = std::get_if<BatchRunOutcome>(&list)) {
        AfxMessageBox(BatchOutcomeText(*failure));
        return;
    }
    EnableBatchControls(false);
    m_jobJournal.BeginBatch(DescribeJobFile(kRegisterListPath),
                            static_cast<std::int64_t>(std::get<RegisterList>(list).size()));
    m_batchSession->Run(std::move(std::get<RegisterList>(list)));
}

void CKestrelDlg::OnWritten(const WriteReport&) {}

void CKestrelDlg::OnRunFinished(const BatchRunOutcome& outcome) {
    EnableBatchControls(true);
    m_jobJournal.RecordBatch(m_batchSession->LinkedPcs(), outcome);
    AfxMessageBox(BatchOutcomeText(outcome));
}

void CKestrelDlg::EnableBatchControls(bool enable) {
    GetDlgItem(IDC_CONNECT)->EnableWindow(enable);
    GetDlgItem(IDC_BATCH_SETTING)->EnableWindow(enable && m_bBatchSettingUsable);
}
