/*
 * Opens a TCP connection from a chosen source address and then counts what the server sends until
 * it hangs up. The socket is non-blocking, so connecting and reading both wait in poll() under a
 * time limit. A failed step in the constructor returns early, which leaves Connected() false and
 * the socket for the destructor to close.
 */
#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr auto kConnectWait = std::chrono::seconds(3);

sockaddr_in Endpoint(const std::string& address, std::uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr);
    return endpoint;
}

// True also when poll() reports an error or a hang-up, so callers must still ask the socket what
// happened.
bool WaitFor(int socket, short events, std::chrono::milliseconds limit) {
    pollfd watched{socket, events, 0};
    return ::poll(&watched, 1, static_cast<int>(limit.count())) > 0;
}

} // namespace

LoopbackClient::LoopbackClient(const std::string& source, const std::string& server,
                               std::uint16_t port) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free source port.
    const sockaddr_in local = Endpoint(source, 0);
    const sockaddr_in remote = Endpoint(server, port);
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local))
        return;
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
        (errno != EINPROGRESS || !WaitFor(m_socket, POLLOUT, kConnectWait)))
        return;
    // A refused connection makes the socket writable too; SO_ERROR tells it from one that was
    // made.
    int error = 0;
    socklen_t length = sizeof error;
    m_connected = ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

LoopbackClient::~LoopbackClient() {
    if (m_socket >= 0)
        ::close(m_socket);
}

LoopbackClient::Received LoopbackClient::ReadUntilClosed(std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    Received received;
    std::array<char, 4096> buffer{};
    while (!received.closedByServer) {
        // Rounded up: 0.4 ms left waits 1 ms, where rounding down would give 0 and end early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !WaitFor(m_socket, POLLIN, left))
            break;
        const ssize_t got = ::recv(m_socket, buffer.data(), buffer.size(), 0);
        // A reset counts as closed too; EAGAIN and EINTR go round again until the deadline.
        if (got > 0)
            received.bytes += static_cast<std::size_t>(got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            received.closedByServer = true;
    }
    return received;
}
