#pragma once

#include <chrono>
#include <netinet/in.h>
#include <string>

// Socket steps shared by the test connections and listeners. Only loopback addresses are
// accepted: anything else throws std::invalid_argument before a packet could leave.
sockaddr_in LoopbackSockaddr(const std::string& address, int port);
int NewNonBlockingSocket();
// Throws std::runtime_error when the bind fails; the caller still owns and closes `fd`.
void BindLoopback(int fd, const std::string& address, int port);
bool WaitFor(int fd, short events, std::chrono::milliseconds timeout);
