#include "server/ClientSocket.h"

#include "platform/TextCodec.h"

#include <array>
#include <cstring>

namespace {
constexpr int kMostBytesPerLine = 50;
} // namespace

void CClientSocket::OnReceive(int errorCode) {
    std::array<char, kMostBytesPerLine + 1> buffer{};
    Receive(buffer.data(), kMostBytesPerLine);
    // The text ends at its first zero byte; what a failed receive gives is an empty line.
    if (m_pOwner)
        m_pOwner->ReportClientText(
            m_peer, Gbk936ToUtf8(std::string_view(buffer.data(), std::strlen(buffer.data()))));
    CSocket::OnReceive(errorCode);
}

void CClientSocket::OnClose(int errorCode) {
    m_bClosedByPeer = true;
    if (m_peerClosed)
        m_peerClosed();
    CSocket::OnClose(errorCode);
}
