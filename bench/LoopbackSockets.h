// Blocking TCP sockets on loopback for the benchmarks. Every wait is bounded; a failure
// throws std::runtime_error.
#pragma once

#include "UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

UniqueFd ConnectTo(const std::string& address, int port);
UniqueFd ListenOn(const std::string& address, int port);
UniqueFd AcceptWithin(const UniqueFd& listener, std::chrono::milliseconds limit);
void SendAll(int socket, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> ReceiveExactly(int socket, std::size_t count,
                                         std::chrono::milliseconds limit);
