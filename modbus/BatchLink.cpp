/*
 * Replaces the shared batch connection. The old link is closed before the new attempt starts, so a
 * failed attempt leaves no link rather than the old one.
 */
#include "modbus/BatchLink.h"

namespace {
constexpr auto kConnectWait = std::chrono::seconds(2);
} // namespace

UniqueSocket g_hBatchSocket;

ConnectOutcome OpenBatchLink(std::uint32_t pcsControlValue, const WhileWaiting& whileWaiting) {
    g_hBatchSocket.Reset();
    // No local address is named here, unlike in the handshake, which tests them one by one.
    ConnectAttempt attempt =
        ConnectToPcs(htonl(pcsControlValue), std::nullopt, kConnectWait, whileWaiting);
    if (attempt.outcome != ConnectOutcome::Connected) {
        WSACleanup();
        return attempt.outcome;
    }
    g_hBatchSocket = std::move(attempt.socket);
    return ConnectOutcome::Connected;
}
