/*
 * Listens on a non-blocking socket and gives each accepted descriptor to a LoopbackConnection, so
 * that a wait ends at its timeout; a failed accept gives the same empty result as a timeout.
 */
#include "LoopbackListener.h"

#include "SocketBasics.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackListener::LoopbackListener(const std::string& address, int port)
    : fd_(NewNonBlockingSocket()) {
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    try {
        BindLoopback(fd_, address, port);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    ::listen(fd_, 4);
}

LoopbackListener::~LoopbackListener() {
    ::close(fd_);
}

std::optional<LoopbackConnection> LoopbackListener::Accept(std::chrono::milliseconds timeout) {
    if (!WaitFor(fd_, POLLIN, timeout)) {
        return std::nullopt;
    }
    const int accepted = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) {
        return std::nullopt;
    }
    return LoopbackConnection(accepted);
}
