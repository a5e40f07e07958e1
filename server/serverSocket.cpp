#include "server/serverSocket.h"

#include <QPointer>

serverSocket::serverSocket() {
    m_dropClosed.setSingleShot(true);
    m_dropClosed.setInterval(0);
    QObject::connect(&m_dropClosed, &QTimer::timeout, &m_dropClosed,
                     [this] { DropClosedConnections(); });
}

serverSocket::~serverSocket() {
    m_listClients.clear();
    Close();
}

void serverSocket::OnAccept(int errorCode) {
    DropClosedConnections();
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    auto client = std::make_shared<CClientSocket>(m_pOwner);
    // Without waiting: a connection that was reset before it could be taken is dropped
    // instead of holding the event loop until another one arrives.
    if (CAsyncSocket::Accept(*client, reinterpret_cast<sockaddr*>(&peer), &peerLength)) {
        // Firmware goes to the PCS only: anyone else on the network is turned away.
        if (m_pOwner && !m_pOwner->IsUpdatePeer(peer)) {
            client.reset();
            m_pOwner->ReportClientRefused(peer);
        } else {
            Keep(std::move(client), peer);
        }
    }
    CSocket::OnAccept(errorCode);
}

void serverSocket::Keep(std::shared_ptr<CClientSocket> client, const sockaddr_in& peer) {
    DropConnectionsFrom(peer.sin_addr.s_addr);
    client->SetPeer(peer, ++m_accepted);
    // A transfer may hold the connection past this server's life.
    client->SetPeerClosedHook([drop = QPointer<QTimer>(&m_dropClosed)] {
        if (drop)
            drop->start();
    });
    m_listClients.push_back(std::move(client));
    if (m_pOwner)
        m_pOwner->ReportClientJoin(peer);
}

std::shared_ptr<CClientSocket> serverSocket::NewestOpenConnectionFrom(in_addr_t address) {
    DropClosedConnections();
    for (auto client = m_listClients.rbegin(); client != m_listClients.rend(); ++client)
        if ((*client)->GetPeer().sin_addr.s_addr == address)
            return *client;
    return nullptr;
}

void serverSocket::DropClosedConnections() {
    m_listClients.remove_if([](const std::shared_ptr<CClientSocket>& client) {
        return client->IsClosedByPeer() || client->m_hSocket == INVALID_SOCKET;
    });
}

// A transfer on an older connection keeps its own share until it ends.
void serverSocket::DropConnectionsFrom(in_addr_t address) {
    m_listClients.remove_if([address](const std::shared_ptr<CClientSocket>& client) {
        return client->GetPeer().sin_addr.s_addr == address;
    });
}
