#pragma once

#include "FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct Endpoint {
    std::uint32_t address = 0; // host order
    std::uint16_t port = 0;
};

// Thin wrappers over the socket calls the simulator makes; every socket is non-blocking.
// Setup failures throw std::runtime_error with the reason.
FileDescriptor OpenListener(const Endpoint& local);
Endpoint LocalEndpoint(int socketFd);
// Returns a closed descriptor when nothing is waiting.
FileDescriptor AcceptConnection(int listenerFd, Endpoint& peer);
// Starts a connection from `source` (port 0) to `target`; completion shows as writable.
// A receive buffer size is set before connecting, so that the window is sized to it.
FileDescriptor StartConnect(const Endpoint& source, const Endpoint& target,
                            std::optional<int> receiveBuffer = std::nullopt);
// SO_RCVBUF as the kernel reports it.
int ReceiveBufferSize(int socketFd);
// 0 when the connection completed, otherwise its errno.
int ConnectError(int socketFd);
void ResetOnClose(int socketFd);
// Sends what the socket takes right now; returns the count sent, 0 on failure.
std::size_t SendNow(int socketFd, std::span<const std::uint8_t> bytes);
std::string ErrnoText(int error);
