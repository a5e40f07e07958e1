// The batch group: the link to the PCS and the run over the register list.
#include "app/KestrelDlg.h"
#include "modbus/BatchLink.h"
#include "modbus/BatchWriter.h"
#include "platform/MessageBox.h"
#include "res/Messages.h"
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
    switch (OpenBatchLink(pcs)) {
    case BatchLinkResult::Connected:
        GetDlgItem(IDC_BATCH_SETTING)->EnableWindow(TRUE);
        break;
    case BatchLinkResult::NoSocket:
        MessageBox(Messages::MonitoringSocketFailed);
        break;
    case BatchLinkResult::WaitFailed:
        MessageBox(Messages::BatchConnectFailed);
        break;
    case BatchLinkResult::TimedOut:
        MessageBox(Messages::BatchConnectTimeout);
        break;
    }
}

void CKestrelDlg::OnBnClickedBatchSetting() {
    BatchWriter writer(g_hBatchSocket, kPauseAfterWrite);
    writer.Run(kRegisterListPath, [](const std::string& message) { AfxMessageBox(message); });
}
