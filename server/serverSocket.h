// The update server: the listening socket on port 6000 and the open connections it
// accepted, oldest first, the newest one only for each PCS. Destroying it closes every
// connection that no transfer holds.
#pragma once

#include "platform/Socket.h"
#include "server/ClientSocket.h"
#include "server/UpdateServerOwner.h"

#include <QTimer>
#include <list>
#include <memory>

class serverSocket : public CSocket {
public:
    serverSocket();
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
    // Connections the peer closed, and those closed here, are dropped, so descriptors do not
    // pile up.
    void DropClosedConnections();
    // A PCS that connects again has given up its older connections: they carry nothing more.
    void DropConnectionsFrom(in_addr_t address);
    void Keep(std::shared_ptr<CClientSocket> client, const sockaddr_in& peer);

    std::list<std::shared_ptr<CClientSocket>> m_listClients;
    // Drops a connection its peer closed once the notification that told has returned.
    QTimer m_dropClosed;
    UpdateServerOwner* m_pOwner = nullptr;
    std::uint64_t m_accepted = 0;
};
