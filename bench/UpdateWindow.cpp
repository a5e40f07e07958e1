#include "UpdateWindow.h"

#include "app/WindowFirmwareTransfer.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "res/Messages.h"
#include "res/resource.h"
#include "server/serverSocket.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <stdexcept>
#include <thread>

namespace {

constexpr auto kHandshakeWait = std::chrono::seconds(15);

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
        if (box.text == Messages::PasswordSent)
            m_passwordSentAt = std::chrono::steady_clock::now();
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

double UpdateWindow::TimeHandshake(const std::string& accessCode) {
    m_dialog.GetDlgItem(IDC_PASSWORD)->SetWindowText(accessCode);
    const CWinThread* const armed = m_dialog.m_pAccessThread;
    const std::size_t boxesBefore = m_boxes.size();
    // The worker's steps arrive as events; the timer bounds each wait for them.
    QTimer wake;
    wake.start(10);
    const auto started = std::chrono::steady_clock::now();
    m_dialog.DispatchNotification(IDC_SEND_PASSWORD, Notification::Clicked);
    // The worker arms its successor as its very last step.
    while (m_dialog.m_pAccessThread == armed) {
        if (std::chrono::steady_clock::now() - started >= kHandshakeWait)
            ThrowWithBoxes("the handshake did not end", m_boxes);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (m_boxes.size() == boxesBefore || m_boxes.back() != Messages::PasswordSent)
        ThrowWithBoxes("the handshake did not send the code", m_boxes);
    return std::chrono::duration<double>(m_passwordSentAt - started).count();
}
