// The batch group: the link to the PCS and the run over the register list.
#include "app/KestrelDlg.h"
#include "modbus/BatchLink.h"
#include "modbus/BatchWriter.h"
#include "platform/MessageBox.h"
#include "platform/PaintingPump.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"
#include "res/resource.h"

namespace {
constexpr const char* kRegisterListPath = ".//default.ini";
constexpr auto kPauseAfterWrite = std::chrono::milliseconds(100);
} // namespace

void CKestrelDlg::OnBnClickedConnect() {
    if (!FillLocalAddress()) {
        MessageBox(Messages::SocketLibraryFailed);
        return;
    }
    DWORD pcs = 0;
    m_ipBatchPcs.GetAddress(pcs);
    const ConnectOutcome outcome = OpenLinkKeepingPainted(pcs);
    if (outcome == ConnectOutcome::Connected)
        GetDlgItem(IDC_BATCH_SETTING)->EnableWindow(TRUE);
    else
        MessageBox(BatchConnectFailureText(outcome));
}

void CKestrelDlg::OnBnClickedBatchSetting() {
    AfxMessageBox(BatchOutcomeText(RunBatchKeepingPainted()));
}

ConnectOutcome CKestrelDlg::OpenLinkKeepingPainted(DWORD pcs) {
    const PaintingPump keepPainted(*this);
    return OpenBatchLink(pcs, std::ref(keepPainted));
}

BatchRunOutcome CKestrelDlg::RunBatchKeepingPainted() {
    const PaintingPump keepPainted(*this);
    BatchWriter writer(g_hBatchSocket.Get(), kPauseAfterWrite, {{}, std::ref(keepPainted)});
    return writer.Run(kRegisterListPath);
}
