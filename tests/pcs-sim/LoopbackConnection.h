#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class PeerEnd { StillOpen, Closed, Reset };

// A test's end of a TCP connection on loopback; every wait is bounded.
class LoopbackConnection {
public:
    explicit LoopbackConnection(int fd) : fd_(fd) {}
    // Connects from `source` (any port) to address:port; throws std::runtime_error on failure.
    static LoopbackConnection Open(const std::string& address, int port, const std::string& source,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(2));
    ~LoopbackConnection();
    LoopbackConnection(LoopbackConnection&& other) noexcept;
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(LoopbackConnection&&) = delete;

    void Send(std::span<const std::uint8_t> bytes);
    void Send(const std::string& text);
    // Up to `count` bytes, collected until they are all there or `timeout` has passed.
    std::vector<std::uint8_t> Receive(std::size_t count, std::chrono::milliseconds timeout);
    // What one read delivers, or nothing after `timeout`.
    std::vector<std::uint8_t> ReceiveOnce(std::chrono::milliseconds timeout);
    // How the peer has ended the connection within `timeout`, if at all; data still waiting
    // to be read counts as StillOpen.
    PeerEnd WaitForPeerEnd(std::chrono::milliseconds timeout);
    std::string PeerAddress() const;

private:
    int fd_;
};
