/*
 * Wraps the IPv4 TCP calls for listening, accepting, connecting out and sending. Endpoints stay in
 * host byte order outside and are converted only at the system calls. Opening or connecting throws
 * on failure, while the calls on an existing socket report through their return value or not at
 * all.
 */
#include "SocketOps.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>

namespace {

constexpr int LISTEN_BACKLOG = 16;

sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

Endpoint FromSockaddr(const sockaddr_in& address) {
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

FileDescriptor NewSocket() {
    FileDescriptor socketFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socketFd.IsOpen()) {
        throw std::runtime_error("socket: " + ErrnoText(errno));
    }
    return socketFd;
}

void BindTo(int socketFd, const Endpoint& local) {
    const sockaddr_in address = ToSockaddr(local);
    if (::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("bind: " + ErrnoText(errno));
    }
}

} // namespace

FileDescriptor OpenListener(const Endpoint& local) {
    FileDescriptor listener = NewSocket();
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    const int enable = 1;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &enable, sizeof enable);
    BindTo(listener.Get(), local);
    if (::listen(listener.Get(), LISTEN_BACKLOG) != 0) {
        throw std::runtime_error("listen: " + ErrnoText(errno));
    }
    return listener;
}

// Tells the port the kernel chose when the listener was bound to port 0.
Endpoint LocalEndpoint(int socketFd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    return FromSockaddr(address);
}

FileDescriptor AcceptConnection(int listenerFd, Endpoint& peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
    // are given again. On failure the peer becomes address 0, port 0.
    FileDescriptor connection(::accept4(listenerFd, reinterpret_cast<sockaddr*>(&address), &length,
                                        SOCK_NONBLOCK | SOCK_CLOEXEC));
    peer = FromSockaddr(address);
    return connection;
}

FileDescriptor StartConnect(const Endpoint& source, const Endpoint& target,
                            std::optional<int> receiveBuffer) {
    FileDescriptor connection = NewSocket();
    if (receiveBuffer &&
        ::setsockopt(connection.Get(), SOL_SOCKET, SO_RCVBUF, &*receiveBuffer, sizeof(int)) != 0) {
        throw std::runtime_error("SO_RCVBUF: " + ErrnoText(errno));
    }
    // Binding fixes the source address the server sees; port 0 leaves the port to the kernel.
    BindTo(connection.Get(), {source.address, 0});
    const sockaddr_in address = ToSockaddr(target);
    // A non-blocking connect normally reports EINPROGRESS; ConnectError gives the outcome once the
    // socket is writable.
    if (::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
            0 &&
        errno != EINPROGRESS) {
        throw std::runtime_error("connect: " + ErrnoText(errno));
    }
    return connection;
}

// Linux doubles the requested size for its own bookkeeping, so a request of 8192 usually reads
// back as 16384.
int ReceiveBufferSize(int socketFd) {
    int size = 0;
    socklen_t length = sizeof size;
    ::getsockopt(socketFd, SOL_SOCKET, SO_RCVBUF, &size, &length);
    return size;
}

int ConnectError(int socketFd) {
    int error = 0;
    socklen_t length = sizeof error;
    // Reading SO_ERROR also clears it, so a second call would report 0.
    if (::getsockopt(socketFd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

void ResetOnClose(int socketFd) {
    // Linger on with zero seconds makes close send a reset and drop unsent data.
    const linger abortive{1, 0};
    ::setsockopt(socketFd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

std::size_t SendNow(int socketFd, std::span<const std::uint8_t> bytes) {
    // May take only part of the bytes, so the caller must keep the rest. A full buffer and a
    // broken connection both give 0.
    const ssize_t sent = ::send(socketFd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent > 0 ? static_cast<std::size_t>(sent) : 0;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}
