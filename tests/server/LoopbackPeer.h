// A bare TCP peer on loopback that plays the PCS on a firmware connection: it reads when the
// test says so and ends the connection in order or with a reset. Every wait is bounded.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class LoopbackPeer {
public:
    // Connects from `source` (any port) to the server; Connected() tells whether that worked.
    LoopbackPeer(const std::string& source, const std::string& server, std::uint16_t port);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool Connected() const { return m_connected; }
    // The receive buffer, set before the connection so that the window follows it.
    static void SetReceiveBuffer(int bytes) { s_receiveBuffer = bytes; }

    struct Drained {
        std::uint64_t bytes = 0;
        int error = 0; // errno of the read that ended it, 0 for an end of stream
        bool endOfStream = false;
    };
    // Reads up to `count` bytes, waiting at most `limit` for each piece.
    Drained Read(std::uint64_t count, std::chrono::milliseconds limit);
    // Reads until the connection ends or `limit` passes without a byte.
    Drained Drain(std::chrono::milliseconds limit);
    // Whether the other side has ended the connection, without waiting.
    bool IsEndedByServer() const;
    void Send(const std::string& text);
    // Ends the connection with an end of stream, after the bytes already read.
    void CloseInOrder();
    // Ends the connection with a reset, throwing away what it has not read.
    void Reset();

private:
    int m_socket = -1;
    bool m_connected = false;
    static inline int s_receiveBuffer = 0;
};
