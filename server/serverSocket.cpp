#include "server/serverSocket.h"

serverSocket* g_pServerSocket = nullptr;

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
    // instead of holding the window until another one arrives.
    if (CAsyncSocket::Accept(*client, reinterpret_cast<sockaddr*>(&peer), &peerLength)) {
        // Firmware goes to the PCS only: anyone else on the network is turned away.
        if (m_pOwner && !m_pOwner->IsUpdatePeer(peer)) {
            client.reset();
            m_pOwner->ReportClientRefused(peer);
        } else {
            client->SetPeer(peer, ++m_accepted);
            m_listClients.push_back(std::move(client));
            if (m_pOwner)
                m_pOwner->ReportClientJoin(peer);
        }
    }
    CSocket::OnAccept(errorCode);
}

std::shared_ptr<CClientSocket> serverSocket::NewestOpenConnectionFrom(in_addr_t address) {
    DropClosedConnections();
    for (auto client = m_listClients.rbegin(); client != m_listClients.rend(); ++client)
        if ((*client)->GetPeer().sin_addr.s_addr == address)
            return *client;
    return nullptr;
}

void serverSocket::DropClosedConnections() {
    m_listClients.remove_if(
        [](const std::shared_ptr<CClientSocket>& client) { return client->IsClosedByPeer(); });
}
