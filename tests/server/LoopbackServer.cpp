/*
 * Starts the server socket in the constructor and matches test peers with the connections the
 * server accepted from them. The port is stored only once creating, listening and getsockname have
 * all worked, so a failed start leaves it 0. Connect needs that port, and AcceptedFrom then turns
 * the event loop while the server accepts.
 */
#include "LoopbackServer.h"

#include "RunEventLoop.h"
#include "UniqueLoopbackAddress.h"

#include <arpa/inet.h>

using namespace std::chrono_literals;

LoopbackServer::LoopbackServer(int slot) : m_address(UniqueLoopbackAddress(slot)) {
    if (!AfxSocketInit() || !m_server.Create(0, SOCK_STREAM, FD_ALL_EVENTS, m_address.c_str()) ||
        ::listen(m_server.m_hSocket, 16) != 0)
        return;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(m_server.m_hSocket, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        m_port = ntohs(bound.sin_port);
}

std::unique_ptr<LoopbackPeer> LoopbackServer::Connect(const std::string& source) const {
    return std::make_unique<LoopbackPeer>(source, m_address, m_port);
}

std::shared_ptr<CClientSocket> LoopbackServer::AcceptedFrom(const std::string& source,
                                                            std::uint64_t after) {
    std::shared_ptr<CClientSocket> accepted;
    RunEventLoopUntil(
        [&] {
            accepted = m_server.NewestOpenConnectionFrom(::inet_addr(source.c_str()));
            // Without the number, an older connection still open from the same source would end
            // the wait at once.
            return accepted && accepted->GetAcceptNumber() > after;
        },
        10s);
    return accepted;
}
