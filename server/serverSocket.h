// The update server: the listening socket on port 6000 and the connections it
// accepted, oldest first. Destroying it closes every connection.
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
    // Sends to every connection in accept order; returns the newest one's result, or
    // 0 when none was ever accepted.
    int SendToAll(const void* data, int length);

    int m_nAccepted = 0;

protected:
    void OnAccept(int errorCode) override;

private:
    std::list<std::unique_ptr<CClientSocket>> m_listClients;
    UpdateServerOwner* m_pOwner = nullptr;
};

// The current update server; replaced only when the server is started again.
extern serverSocket* g_pServerSocket;
