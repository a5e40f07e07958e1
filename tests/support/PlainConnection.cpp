/*
 * Makes a non-blocking TCP connection from a chosen source address and counts the bytes the peer
 * sends. Waits go through WaitFor, which turns a fixed deadline into the time left for poll, so
 * repeated waits share one limit. A failed step in the constructor leaves m_connected false, and
 * ReadUntilClosed then returns at once with zero bytes.
 */
#include "PlainConnection.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Endpoint(const std::string& address, std::uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    endpoint.sin_addr.s_addr = ::inet_addr(address.c_str());
    return endpoint;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // poll takes a negative timeout as endless, so a passed deadline becomes 0, a check without
    // waiting.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitFor(int socket, short events, Clock::time_point deadline) {
    pollfd watched{socket, events, 0};
    return ::poll(&watched, 1, MillisecondsLeft(deadline)) > 0;
}

} // namespace

PlainConnection::PlainConnection(const std::string& source, const std::string& server,
                                 std::uint16_t port, std::chrono::milliseconds limit) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free source port.
    const sockaddr_in local = Endpoint(source, 0);
    const sockaddr_in remote = Endpoint(server, port);
    if (m_socket < 0 ||
        ::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return;
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
        (errno != EINPROGRESS || !WaitFor(m_socket, POLLOUT, Clock::now() + limit)))
        return;
    // poll also wakes for a refused connection, so SO_ERROR decides whether the connect worked.
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
    m_connected = error == 0;
}

PlainConnection::~PlainConnection() {
    if (m_socket >= 0)
        ::close(m_socket);
}

PlainConnection::Received PlainConnection::ReadUntilClosed(std::chrono::milliseconds limit) {
    Received received;
    const Clock::time_point deadline = Clock::now() + limit;
    std::array<char, 4096> buffer{};
    while (m_connected && WaitFor(m_socket, POLLIN, deadline)) {
        const ssize_t got = ::recv(m_socket, buffer.data(), buffer.size(), 0);
        // Nothing to read after all, or a signal came: wait again under the same deadline.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // 0 is an orderly close; other errors, such as a reset, count as closed by the server too.
        if (got <= 0) {
            received.closedByServer = true;
            break;
        }
        received.bytes += static_cast<std::size_t>(got);
    }
    return received;
}
