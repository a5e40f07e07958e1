// A plain TCP client on loopback that connects from a source address of its own, for
// playing a device other than the PCS. Every wait is bounded.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class LoopbackClient {
public:
    // Connects at once; Connected() tells whether that worked.
    LoopbackClient(const std::string& source, const std::string& server, std::uint16_t port);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool Connected() const { return m_connected; }

    struct Received {
        std::size_t bytes = 0;
        bool closedByServer = false;
    };
    // Reads until the server closes the connection or the limit passes.
    Received ReadUntilClosed(std::chrono::milliseconds limit);

private:
    int m_socket = -1;
    bool m_connected = false;
};
