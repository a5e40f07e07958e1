#include "server/serverSocket.h"

serverSocket* g_pServerSocket = nullptr;

serverSocket::~serverSocket() {
    m_listClients.clear();
    Close();
}

void serverSocket::OnAccept(int errorCode) {
    ++m_nAccepted;
    auto client = std::make_unique<CClientSocket>();
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // Without waiting: a connection that was reset before it could be taken is dropped
    // instead of holding the window until another one arrives.
    if (CAsyncSocket::Accept(*client, reinterpret_cast<sockaddr*>(&peer), &peerLength)) {
        // Firmware goes to the PCS only: anyone else on the network is turned away.
        if (m_pOwner && !m_pOwner->IsUpdatePeer(peer)) {
            client.reset();
            m_pOwner->ReportClientRefused(peer);
        } else {
            m_listClients.push_back(std::move(client));
            if (m_pOwner)
                m_pOwner->ReportClientJoin(peer);
        }
    }
    CSocket::OnAccept(errorCode);
}

int serverSocket::SendToAll(const void* data, int length) {
    if (m_nAccepted == 0)
        return 0;
    int newestResult = 0;
    for (const std::unique_ptr<CClientSocket>& client : m_listClients)
        newestResult = client->Send(data, length);
    return newestResult;
}
