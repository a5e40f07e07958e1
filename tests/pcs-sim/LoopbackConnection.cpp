/*
 * A TCP client for tests that connects from a chosen source address and then sends, receives and
 * watches for the peer's end. The socket is non-blocking, so each operation first waits for
 * readiness with a time limit. The object owns the descriptor: moving hands it over, and the
 * destructor closes it.
 */
#include "LoopbackConnection.h"

#include "SocketBasics.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr auto SEND_TIMEOUT = std::chrono::seconds(5);
constexpr std::size_t RECEIVE_BUFFER_SIZE = 64 * 1024;

} // namespace

LoopbackConnection LoopbackConnection::Open(const std::string& address, int port,
                                            const std::string& source,
                                            std::chrono::milliseconds timeout) {
    const sockaddr_in target = LoopbackSockaddr(address, port);
    // The descriptor has an owner from here on, so the throws below do not leak it.
    LoopbackConnection connection(NewNonBlockingSocket());
    // Binding must come before connect, which would otherwise let the system pick the source
    // address.
    BindLoopback(connection.fd_, source, 0);
    const int started =
        ::connect(connection.fd_, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (started != 0 && errno != EINPROGRESS) {
        throw std::runtime_error("connect: " + std::string(std::strerror(errno)));
    }
    // This value stays if the wait runs out and is then reported as a timeout; otherwise SO_ERROR
    // overwrites it with the outcome of the connect, zero meaning success.
    int error = ETIMEDOUT;
    socklen_t length = sizeof error;
    if (WaitFor(connection.fd_, POLLOUT, timeout)) {
        ::getsockopt(connection.fd_, SOL_SOCKET, SO_ERROR, &error, &length);
    }
    if (error != 0) {
        throw std::runtime_error("connect to " + address + ": " + std::strerror(error));
    }
    return connection;
}

LoopbackConnection::~LoopbackConnection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

LoopbackConnection::LoopbackConnection(LoopbackConnection&& other) noexcept : fd_(other.fd_) {
    // The destructor skips negative descriptors, so the socket is not closed twice.
    other.fd_ = -1;
}

void LoopbackConnection::Send(std::span<const std::uint8_t> bytes) {
    const auto deadline = std::chrono::steady_clock::now() + SEND_TIMEOUT;
    while (!bytes.empty() && std::chrono::steady_clock::now() < deadline) {
        // Short waits let the loop check its deadline again while the peer is not reading.
        WaitFor(fd_, POLLOUT, std::chrono::milliseconds(100));
        // MSG_NOSIGNAL makes a closed peer show up as an error instead of a SIGPIPE that would end
        // the process.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN) {
            throw std::runtime_error("send: " + std::string(std::strerror(errno)));
        }
        // A partial send leaves the rest for the next round; after EAGAIN nothing is removed.
        bytes = bytes.subspan(sent > 0 ? static_cast<std::size_t>(sent) : 0);
    }
    if (!bytes.empty()) {
        throw std::runtime_error("send did not finish in time");
    }
}

void LoopbackConnection::Send(const std::string& text) {
    Send(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Returns fewer bytes than count on a timeout or when the peer ends, and may return more, because
// a piece is not cut to what is missing.
std::vector<std::uint8_t> LoopbackConnection::Receive(std::size_t count,
                                                      std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::uint8_t> received;
    while (received.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Clamped because poll() takes a negative timeout as no limit.
        const std::vector<std::uint8_t> piece =
            ReceiveOnce(std::max(left, std::chrono::milliseconds(0)));
        if (piece.empty()) {
            break;
        }
        received.insert(received.end(), piece.begin(), piece.end());
    }
    return received;
}

// An empty result can mean a timeout, a closed peer or an error; WaitForPeerEnd tells these apart.
std::vector<std::uint8_t> LoopbackConnection::ReceiveOnce(std::chrono::milliseconds timeout) {
    if (!WaitFor(fd_, POLLIN, timeout)) {
        return {};
    }
    std::vector<std::uint8_t> buffer(RECEIVE_BUFFER_SIZE);
    const ssize_t received = ::recv(fd_, buffer.data(), buffer.size(), 0);
    buffer.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
    return buffer;
}

PeerEnd LoopbackConnection::WaitForPeerEnd(std::chrono::milliseconds timeout) {
    std::uint8_t byte = 0;
    if (!WaitFor(fd_, POLLIN, timeout)) {
        return PeerEnd::StillOpen;
    }
    // Peeking leaves the byte for a later Receive. Unread data counts as StillOpen, so it has to
    // be read before the end can be seen.
    const ssize_t peeked = ::recv(fd_, &byte, 1, MSG_PEEK);
    if (peeked > 0) {
        return PeerEnd::StillOpen;
    }
    return peeked == 0 ? PeerEnd::Closed : PeerEnd::Reset;
}

std::string LoopbackConnection::PeerAddress() const {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    ::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &length);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    return text;
}
