// The update server on a loopback address of this process, on a port the kernel chose, and
// peers that connect to it from other loopback addresses of this process.
#pragma once

#include "LoopbackPeer.h"
#include "server/serverSocket.h"

#include <memory>
#include <string>

class LoopbackServer {
public:
    explicit LoopbackServer(int slot);

    bool Listening() const { return m_port != 0; }
    std::unique_ptr<LoopbackPeer> Connect(const std::string& source) const;
    // The server's newest open connection from `source` once one later than `after` (an
    // accept number) is accepted, or null after a bounded wait on the event loop.
    std::shared_ptr<CClientSocket> AcceptedFrom(const std::string& source, std::uint64_t after = 0);

private:
    std::string m_address;
    std::uint16_t m_port = 0;
    serverSocket m_server;
};
