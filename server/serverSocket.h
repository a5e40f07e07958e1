// The update server: the listening socket on port 6000 and the open connections it
// accepted, oldest first. Destroying it closes every connection that no transfer holds.
#pragma once

#include "platform/Socket.h"
#include "server/ClientSocket.h"
#include "server/UpdateServerOwner.h"

#include <list>
#include <memory>

class serverSocket : public CSocket {
public:
    ~serverSocket() override;

    void SetOwner(UpdateServerOwner* owner) { m_pOwner = owner; }
    // The newest connection from this address (network order) that its peer has not
    // closed, or null. The caller's share keeps it open while it sends.
    std::shared_ptr<CClientSocket> NewestOpenConnectionFrom(in_addr_t address);
    // The accept number the next accepted connection will have.
    std::uint64_t NextAcceptNumber() const { return m_accepted + 1; }

protected:
    void OnAccept(int errorCode) override;

private:
    // Connections the peer closed are closed and dropped, so descriptors do not pile up.
    void DropClosedConnections();

    std::list<std::shared_ptr<CClientSocket>> m_listClients;
    UpdateServerOwner* m_pOwner = nullptr;
    std::uint64_t m_accepted = 0;
};

// The current update server; replaced only when the server is started again.
extern serverSocket* g_pServerSocket;
