// One connection that the update server accepted; what the PCS sends on it goes to the
// owner as text. A connection that the peer closed only marks itself closed and tells the
// server, which lets go of it outside the notification that told.
#pragma once

#include "platform/Socket.h"
#include "server/UpdateServerOwner.h"

#include <cstdint>
#include <functional>

class CClientSocket : public CSocket {
public:
    explicit CClientSocket(UpdateServerOwner* owner) : m_pOwner(owner) {}

    void SetPeer(const sockaddr_in& peer, std::uint64_t acceptNumber) {
        m_peer = peer;
        m_acceptNumber = acceptNumber;
    }
    // Counts up with every connection the server accepts: a later connection has a larger one.
    std::uint64_t GetAcceptNumber() const { return m_acceptNumber; }
    const sockaddr_in& GetPeer() const { return m_peer; }
    bool IsClosedByPeer() const { return m_bClosedByPeer; }
    // Called once the peer has closed or reset the connection, from within that notification.
    void SetPeerClosedHook(std::function<void()> hook) { m_peerClosed = std::move(hook); }

protected:
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;

private:
    UpdateServerOwner* m_pOwner;
    sockaddr_in m_peer{};
    std::uint64_t m_acceptNumber = 0;
    bool m_bClosedByPeer = false;
    std::function<void()> m_peerClosed;
};
