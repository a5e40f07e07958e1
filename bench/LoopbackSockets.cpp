#include "LoopbackSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>

namespace {

// Set as the socket's send timeout, which on Linux bounds connect and also each later blocking
// send on that socket.
constexpr auto kConnectWait = std::chrono::seconds(2);

// Reads errno, so it must be called before anything else can change the failed call's value.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

sockaddr_in LoopbackEndpoint(const std::string& address, int port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr) != 1 ||
        (ntohl(endpoint.sin_addr.s_addr) >> 24) != 127)
        throw std::runtime_error("not a loopback address: " + address);
    return endpoint;
}

UniqueFd NewSocket() {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0)
        Fail("socket");
    return socket;
}

bool WaitFor(int socket, short events, std::chrono::steady_clock::time_point deadline) {
    // Rounds down to whole milliseconds, so less than one left counts as none. The check for more
    // than 0 below also keeps a negative timeout from poll, which would wait without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watched{socket, events, 0};
    return left.count() > 0 && ::poll(&watched, 1, static_cast<int>(left.count())) > 0;
}

} // namespace

UniqueFd ConnectTo(const std::string& address, int port) {
    const sockaddr_in peer = LoopbackEndpoint(address, port);
    UniqueFd socket = NewSocket();
    // A blocking connect waits at most this long.
    const timeval limit{static_cast<time_t>(kConnectWait.count()), 0};
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        Fail("connect to " + address + ":" + std::to_string(port));
    return socket;
}

UniqueFd ListenOn(const std::string& address, int port) {
    const sockaddr_in local = LoopbackEndpoint(address, port);
    UniqueFd socket = NewSocket();
    // Lets bind succeed while connections of an earlier run on the same address and port are still
    // in TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(socket.Get(), 1) != 0)
        Fail("listen on " + address + ":" + std::to_string(port));
    return socket;
}

UniqueFd AcceptWithin(const UniqueFd& listener, std::chrono::milliseconds limit) {
    if (!WaitFor(listener.Get(), POLLIN, std::chrono::steady_clock::now() + limit))
        throw std::runtime_error("no connection arrived");
    UniqueFd accepted(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (accepted.Get() < 0)
        Fail("accept");
    return accepted;
}

void SendAll(int socket, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, a peer that has closed could end the process by SIGPIPE instead of
        // giving an error here.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            Fail("send");
        // One send may take only part: if 1000 of 4096 bytes went out, the next turn offers the
        // remaining 3096.
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
}

std::vector<std::uint8_t> ReceiveExactly(int socket, std::size_t count,
                                         std::chrono::milliseconds limit) {
    // One deadline covers the whole reply, so bytes that trickle in do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::uint8_t> received(count);
    for (std::size_t have = 0; have < count;) {
        if (!WaitFor(socket, POLLIN, deadline))
            throw std::runtime_error("reply did not arrive in time");
        // Asks for no more than is still missing, so bytes that follow the reply stay in the
        // socket for a later read.
        const ssize_t got = ::recv(socket, received.data() + have, count - have, 0);
        if (got == 0)
            throw std::runtime_error("the peer closed before replying");
        if (got < 0)
            Fail("receive");
        have += static_cast<std::size_t>(got);
    }
    return received;
}
