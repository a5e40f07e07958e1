/*
 * Listens on port 6000 of one address for as long as the object lives, so that no other server can
 * bind there; if a step fails, Held() stays false.
 */
#include "HeldUpdatePort.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

HeldUpdatePort::HeldUpdatePort(const std::string& address)
    : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(6000);
    ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    // Past connections of our own server to that port may still linger.
    const int reuse = 1;
    // Stops at the first step that fails, so an invalid socket is not passed on.
    m_held = m_socket >= 0 &&
             ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) == 0 &&
             ::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
             ::listen(m_socket, 1) == 0;
}

HeldUpdatePort::~HeldUpdatePort() {
    if (m_socket >= 0)
        ::close(m_socket);
}
