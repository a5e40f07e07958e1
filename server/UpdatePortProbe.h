// Whether the update server's port can be bound on a local address right now.
#pragma once

#include <cstdint>

bool CanBindUpdatePort(std::uint32_t localNetworkOrder);
