// One connection that the update server accepted; what the PCS sends on it goes to the
// owner as text. A connection that the peer closed only marks itself closed: the server
// lets go of it outside the notification that told.
#pragma once

#include "platform/Socket.h"
#include "server/UpdateServerOwner.h"

class CClientSocket : public CSocket {
public:
    explicit CClientSocket(UpdateServerOwner* owner) : m_pOwner(owner) {}

    void SetPeer(const sockaddr_in& peer) { m_peer = peer; }
    const sockaddr_in& GetPeer() const { return m_peer; }
    bool IsClosedByPeer() const { return m_bClosedByPeer; }

protected:
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;

private:
    UpdateServerOwner* m_pOwner;
    sockaddr_in m_peer{};
    bool m_bClosedByPeer = false;
};
