#include "modbus/BatchLink.h"

#include "modbus/ModbusConstants.h"

namespace {
constexpr auto kConnectWait = std::chrono::seconds(2);
constexpr auto kReplyWait = std::chrono::seconds(3);
} // namespace

SOCKET g_hBatchSocket = INVALID_SOCKET;

BatchLinkResult OpenBatchLink(std::uint32_t pcsControlValue) {
    if (g_hBatchSocket != INVALID_SOCKET)
        closesocket(g_hBatchSocket);
    g_hBatchSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (g_hBatchSocket == INVALID_SOCKET) {
        WSACleanup();
        return BatchLinkResult::NoSocket;
    }
    unsigned long nonBlocking = 1;
    ioctlsocket(g_hBatchSocket, FIONBIO, &nonBlocking);
    sockaddr_in pcs{};
    pcs.sin_family = AF_INET;
    pcs.sin_port = htons(MODBUS_TCP_PORT);
    pcs.sin_addr.s_addr = htonl(pcsControlValue);
    ::connect(g_hBatchSocket, reinterpret_cast<const sockaddr*>(&pcs), sizeof pcs);
    const ConnectWait waited = WaitForConnect(g_hBatchSocket, kConnectWait);
    if (waited != ConnectWait::Established) {
        closesocket(g_hBatchSocket);
        g_hBatchSocket = INVALID_SOCKET;
        WSACleanup();
        return waited == ConnectWait::Failed ? BatchLinkResult::WaitFailed
                                             : BatchLinkResult::TimedOut;
    }
    unsigned long blocking = 0;
    ioctlsocket(g_hBatchSocket, FIONBIO, &blocking);
    SetReceiveTimeout(g_hBatchSocket, kReplyWait);
    return BatchLinkResult::Connected;
}
