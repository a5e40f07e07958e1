/*
 * Makes IPv4 TCP sockets for tests, ties them to loopback addresses and waits on them with a time
 * limit. Setup failures throw.
 */
#include "SocketBasics.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>

sockaddr_in LoopbackSockaddr(const std::string& address, int port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1 ||
        (ntohl(socketAddress.sin_addr.s_addr) >> 24) != 127) {
        throw std::invalid_argument("tests only use loopback addresses, not " + address);
    }
    return socketAddress;
}

int NewNonBlockingSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
    }
    return fd;
}

void BindLoopback(int fd, const std::string& address, int port) {
    const sockaddr_in local = LoopbackSockaddr(address, port);
    const int enable = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &enable, sizeof enable);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        throw std::runtime_error("bind " + address + ": " + std::strerror(errno));
    }
}

// Also true when poll reports an error or hang-up that was not asked for. A timeout and a failed
// poll both give false.
bool WaitFor(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd ready{fd, events, 0};
    return ::poll(&ready, 1, static_cast<int>(timeout.count())) > 0;
}
