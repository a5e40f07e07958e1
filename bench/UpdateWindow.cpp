#include "UpdateWindow.h"

#include "app/WindowFirmwareTransfer.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "res/Messages.h"
#include "res/resource.h"
#include "server/serverSocket.h"

#include <QCoreApplication>
#include <algorithm>
#include <arpa/inet.h>
#include <stdexcept>
#include <thread>

namespace {

void ThrowWithBoxes(const std::string& what, const std::vector<std::string>& boxes) {
    std::string message = what + "; boxes shown:";
    for (const std::string& box : boxes)
        message += " [" + box + "]";
    throw std::runtime_error(message);
}

} // namespace

UpdateWindow::UpdateWindow(const std::string& pcsAddress, const std::string& serverAddress)
    : m_pcsAddress(::inet_addr(pcsAddress.c_str())) {
    SetMessageBoxInterceptor([this](const MessageBoxRecord& box) {
        m_boxes.push_back(box.text);
        return IDOK;
    });
    // Read when the window opens: the factory addresses must never be a target.
    WriteProfileString("PcsAddress", pcsAddress);
    WriteProfileString("BatchPcsAddress", pcsAddress);
    ::setenv("KESTREL_LOCAL_ADDRESSES", serverAddress.c_str(), 1);
    m_dialog.Create();
    m_dialog.DispatchNotification(IDC_START_SERVER, Notification::Clicked);
    if (std::find(m_boxes.begin(), m_boxes.end(), Messages::ServerEstablished) == m_boxes.end())
        ThrowWithBoxes("the update server did not start", m_boxes);
}

UpdateWindow::~UpdateWindow() {
    SetMessageBoxInterceptor(nullptr);
}

void UpdateWindow::WaitForPcs(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!g_pServerSocket || !g_pServerSocket->NewestOpenConnectionFrom(m_pcsAddress)) {
        if (std::chrono::steady_clock::now() >= deadline)
            ThrowWithBoxes("the PCS did not connect to the update server", m_boxes);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void UpdateWindow::SendFirmware(const std::string& firmwarePath) {
    CFile firmware(firmwarePath, CFile::modeRead | CFile::shareExclusive);
    const std::shared_ptr<CClientSocket> pcs =
        g_pServerSocket ? g_pServerSocket->NewestOpenConnectionFrom(m_pcsAddress) : nullptr;
    WindowFirmwareTransfer transfer(firmware, m_dialog);
    if (transfer.Run(pcs ? pcs->m_hSocket : kNoFirmwareConnection).outcome !=
        FirmwareStreamOutcome::Sent)
        ThrowWithBoxes("the transfer did not end as sent", m_boxes);
}
