/*
 * Opens one listener for each address and lets the Qt event loop call AcceptAll when connections
 * are waiting, so nothing is accepted or counted while the loop stands still. Accepted sockets
 * stay in m_open until ForgetClosed finds that their peer has closed. The peak is taken after each
 * accept, and the destructor closes what is still held.
 */
#include "HeldConnections.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t kModbusPort = 502;

int Listen(const std::string& address) {
    // Non-blocking, so that accepting from an empty queue returns at once instead of holding up
    // the event loop.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Lets a later run bind the port while connections of an earlier one are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(kModbusPort);
    ::inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&endpoint), sizeof endpoint) != 0 ||
        ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on " + address + ":502");
    }
    return fd;
}

// Reads away whatever the peer sent; true once the peer has closed.
bool PeerClosed(int fd) {
    char bytes[256];
    for (;;) {
        const ssize_t got = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return true;
        // Nothing left to read means still open. An interrupted call passes both tests and reads
        // again.
        if (got < 0 && errno == EAGAIN)
            return false;
    }
}

} // namespace

HeldConnections::HeldConnections(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        const int fd = Listen(address);
        m_listeners.push_back(fd);
        auto& notifier =
            m_notifiers.emplace_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read));
        QObject::connect(notifier.get(), &QSocketNotifier::activated,
                         [this, fd] { AcceptAll(fd); });
    }
}

HeldConnections::~HeldConnections() {
    // The notifiers go first, so that none watches a descriptor that is already closed.
    m_notifiers.clear();
    for (const int fd : m_open)
        ::close(fd);
    for (const int fd : m_listeners)
        ::close(fd);
}

// A connection closed just before a new one came is forgotten first: on loopback its end
// arrives before the new connection, so the count is never one too many.
void HeldConnections::AcceptAll(int listener) {
    ForgetClosed();
    // One notification may stand for several waiting connections; the loop takes them until
    // accept4 fails, as it does on an empty queue.
    for (int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0;
         fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) {
        m_open.push_back(fd);
        ++m_accepted;
        m_mostOpen = std::max(m_mostOpen, m_open.size());
    }
}

void HeldConnections::ForgetClosed() {
    // The open ones move to the front, in no particular order. The rest must be closed before the
    // erase, which drops only their numbers.
    const auto closed =
        std::partition(m_open.begin(), m_open.end(), [](int fd) { return !PeerClosed(fd); });
    std::for_each(closed, m_open.end(), [](int fd) { ::close(fd); });
    m_open.erase(closed, m_open.end());
}
