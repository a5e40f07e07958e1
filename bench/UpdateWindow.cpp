/*
 * Drives the tool's window by dispatching its button clicks and judges the results from the
 * message boxes and list lines it produces. The constructor installs a box interceptor that
 * records each text and answers OK, then starts the server; the other methods compare the recorded
 * boxes before and after a step. An update needs a granted PCS and a chosen firmware before
 * StartFirmware, and WaitForFirmwareSent then handles events until the button is enabled again.
 */
#include "UpdateWindow.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "res/Messages.h"
#include "res/resource.h"

#include "EventLoopWait.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr auto kHandshakeWait = std::chrono::seconds(15);
constexpr auto kFirmwareWait = std::chrono::seconds(300);

} // namespace

UpdateWindow::UpdateWindow(const std::string& pcsAddress, const std::string& serverAddress)
    : m_pcsAddress(pcsAddress) {
    SetMessageBoxInterceptor([this](const MessageBoxRecord& box) {
        // The moment is taken inside the interceptor, so TimeHandshake can leave out whatever the
        // run still does after this box.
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
        Fail("the update server did not start");
}

UpdateWindow::~UpdateWindow() {
    // The interceptor captures this object, so it must not outlive it.
    SetMessageBoxInterceptor(nullptr);
}

void UpdateWindow::GrantAccess(const std::string& accessCode) {
    // Lines of earlier joins stay in the list, so only a count above this one proves a new
    // connection. It is taken before the handshake, as the PCS may connect while that still runs.
    const int joinsBefore = JoinCount();
    TimeHandshake(accessCode);
    RunEventsUntil([&] { return JoinCount() > joinsBefore; }, kHandshakeWait,
                   "the PCS's connection to the update server after its grant");
}

void UpdateWindow::GrantAccessTo(const std::string& pcsAddress, const std::string& accessCode) {
    // JoinCount matches lines against this address, so it must change before GrantAccess takes its
    // first count.
    m_pcsAddress = pcsAddress;
    m_dialog.m_ipPcs.SetAddress(ntohl(inet_addr(pcsAddress.c_str())));
    GrantAccess(accessCode);
}

void UpdateWindow::ChooseFirmware(const std::string& firmwarePath) {
    // Answers the file dialog for this one click only; the interceptor is removed right after it.
    SetFileDialogInterceptor([firmwarePath] { return std::optional<std::string>(firmwarePath); });
    m_dialog.DispatchNotification(IDC_CHOOSE_FIRMWARE, Notification::Clicked);
    SetFileDialogInterceptor(nullptr);
    if (m_dialog.m_strFirmwarePath != firmwarePath)
        Fail("the firmware was not chosen");
}

void UpdateWindow::StartFirmware() {
    m_dialog.DispatchNotification(IDC_UPDATE_NOW, Notification::Clicked);
}

// The window takes "UPDATE NOW" again once the update has ended, however it ended.
bool UpdateWindow::TransferRunning() {
    return !m_dialog.GetDlgItem(IDC_UPDATE_NOW)->GetSafeHwnd()->isEnabled();
}

void UpdateWindow::WaitForFirmwareSent(std::chrono::milliseconds limit) {
    const std::size_t boxesBefore = m_boxes.size();
    RunEventsUntil([this] { return !TransferRunning(); }, limit, "the end of the transfer");
    const int lines = m_dialog.m_listMessages.GetCount();
    // The sent message is expected as the last line but one, so with 10 lines index 8 is read.
    // Fewer than two lines would make the index negative. A box shown during the wait also counts
    // as failure.
    if (m_boxes.size() != boxesBefore || lines < 2 ||
        m_dialog.m_listMessages.GetText(lines - 2) != Messages::FirmwareSent)
        Fail("the transfer did not end as sent");
}

void UpdateWindow::SendFirmware() {
    StartFirmware();
    WaitForFirmwareSent(kFirmwareWait);
}

double UpdateWindow::TimeHandshake(const std::string& accessCode) {
    m_dialog.GetDlgItem(IDC_PASSWORD)->SetWindowText(accessCode);
    // Counted before the click, so that a box shown while the click is still being handled is seen
    // as new.
    const std::size_t boxesBefore = m_boxes.size();
    const auto started = std::chrono::steady_clock::now();
    m_dialog.DispatchNotification(IDC_SEND_PASSWORD, Notification::Clicked);
    // The run has ended once "Send password" is armed again.
    RunEventsUntil([&] { return m_boxes.size() > boxesBefore && m_dialog.IsAccessArmed(); },
                   kHandshakeWait, "the end of the handshake");
    if (m_boxes.back() != Messages::PasswordSent)
        Fail("the handshake did not send the code");
    return std::chrono::duration<double>(m_passwordSentAt - started).count();
}

// No benchmark adds lines enough for the list to drop any.
int UpdateWindow::JoinCount() {
    int joins = 0;
    for (int index = 0; index < m_dialog.m_listMessages.GetCount(); ++index)
        if (m_dialog.m_listMessages.GetText(index) == m_pcsAddress + Messages::ClientJoined)
            ++joins;
    return joins;
}

// Lists every box since the window was made, not just those of the failed step, so the message
// shows what led up to it.
void UpdateWindow::Fail(const std::string& what) const {
    std::string message = what + "; boxes shown:";
    for (const std::string& box : m_boxes)
        message += " [" + box + "]";
    throw std::runtime_error(message);
}
