// A bare TCP client on loopback from a source address of its own, for playing the PCS or a
// stranger against the update server. Every wait is bounded.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class PlainConnection {
public:
    // Connects within the limit; Connected() tells whether that worked.
    PlainConnection(const std::string& source, const std::string& server, std::uint16_t port,
                    std::chrono::milliseconds limit);
    ~PlainConnection();
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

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
