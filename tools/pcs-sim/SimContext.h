#pragma once

#include "EventLog.h"
#include "IdentityBook.h"
#include "ModbusResponder.h"
#include "SimOptions.h"

#include <cstdint>
#include <functional>
#include <random>

// What the sessions of one simulated PCS share.
struct SimContext {
    const SimOptions& options;
    const EventLog& log;
    ModbusResponder& responder;
    const IdentityBook& identities;
    std::mt19937& random;
    std::function<void(std::uint32_t updateServer)> connectBack;
    // A firmware connection has brought a whole firmware of `bytes`.
    std::function<void(int connection, std::uint64_t bytes)> firmwareReceived;
    std::uint64_t requestsSeen = 0; // on every connection, for --fault-from
};
