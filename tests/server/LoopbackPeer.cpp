/*
 * Runs one non-blocking IPv4 TCP socket, with poll putting the time limits on connecting and on
 * each read. The constructor returns early when a step fails, which leaves m_connected false. Read
 * does the receiving, and Drain is the same loop with no practical byte limit. The socket belongs
 * to the object until the destructor or Reset closes it.
 */
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kConnectLimitMs = 5000;
constexpr std::size_t kReadPiece = 64 * 1024;

sockaddr_in Endpoint(const std::string& address, std::uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    endpoint.sin_addr.s_addr = ::inet_addr(address.c_str());
    return endpoint;
}

bool WaitFor(int socket, short events, int limitMs) {
    pollfd watched{socket, events, 0};
    return ::poll(&watched, 1, limitMs) > 0;
}

} // namespace

LoopbackPeer::LoopbackPeer(const std::string& source, const std::string& server,
                           std::uint16_t port) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s_receiveBuffer > 0)
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &s_receiveBuffer, sizeof s_receiveBuffer);
    // Port 0 leaves the source port to the kernel; only the source address is fixed.
    const sockaddr_in local = Endpoint(source, 0);
    const sockaddr_in remote = Endpoint(server, port);
    if (m_socket < 0 ||
        ::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return;
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
        (errno != EINPROGRESS || !WaitFor(m_socket, POLLOUT, kConnectLimitMs)))
        return;
    // POLLOUT also comes for a refused connection, so only the socket's pending error tells
    // success from failure.
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
    m_connected = error == 0;
}

LoopbackPeer::~LoopbackPeer() {
    if (m_socket >= 0)
        ::close(m_socket);
}

LoopbackPeer::Drained LoopbackPeer::Read(std::uint64_t count, std::chrono::milliseconds limit) {
    Drained drained;
    std::array<char, kReadPiece> buffer{};
    while (drained.bytes < count && !drained.endOfStream && drained.error == 0) {
        // The limit starts anew for each piece. A wait that runs out leaves error at 0 and
        // endOfStream false, which tells it from the other endings.
        if (!WaitFor(m_socket, POLLIN, static_cast<int>(limit.count())))
            break;
        // Keeps the read from going past `count`: for 100000 bytes, a full first piece of 65536
        // leaves at most 34464 for the next.
        const std::size_t wanted = std::min<std::uint64_t>(buffer.size(), count - drained.bytes);
        const ssize_t got = ::recv(m_socket, buffer.data(), wanted, 0);
        if (got > 0)
            drained.bytes += static_cast<std::uint64_t>(got);
        else if (got == 0)
            drained.endOfStream = true;
        else if (errno != EAGAIN && errno != EINTR)
            drained.error = errno;
    }
    return drained;
}

LoopbackPeer::Drained LoopbackPeer::Drain(std::chrono::milliseconds limit) {
    return Read(UINT64_MAX, limit);
}

bool LoopbackPeer::IsEndedByServer() const {
    char probe = 0;
    // The peek leaves the byte for a later Read. Unread bytes hide an end of stream behind them,
    // so the answer is false until they are read.
    const ssize_t got = ::recv(m_socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR);
}

void LoopbackPeer::Send(const std::string& text) {
    ::send(m_socket, text.data(), text.size(), MSG_NOSIGNAL);
}

void LoopbackPeer::CloseInOrder() {
    ::shutdown(m_socket, SHUT_WR);
}

void LoopbackPeer::Reset() {
    // Lingering for zero seconds makes close send a reset instead of an orderly end.
    const linger reset{1, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(m_socket);
    // Keeps the destructor from closing the same number again, which may by then belong to another
    // descriptor.
    m_socket = -1;
}
