// One look at a PCS: a connection to its Modbus TCP port, from a given local address or any,
// and the identity read. The handshake, the command line's check and the wait for a PCS to
// come back after its update all make it; the connection stays open for what follows.
#pragma once

#include "modbus/ModbusLink.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct IdentityProbeResult {
    ConnectOutcome connect = ConnectOutcome::TimedOut;
    std::optional<std::string> model; // none when no identity reply came
    bool IsExpectedModel() const;
};

struct ProbeLimits {
    std::chrono::milliseconds connect{3000};
    std::chrono::milliseconds reply{5000};
};

class IdentityProbe {
public:
    using Done = std::function<void(const IdentityProbeResult&)>;

    // Reports once, unless closed first; `done` may destroy the probe.
    void Start(std::uint32_t pcs, std::optional<std::uint32_t> local, ProbeLimits limits,
               Done done);
    // Another identity read over the connection the last probe left open.
    void ReadAgain(Done done);
    // The connection of the last probe; open when it connected.
    ModbusLink& Link() { return m_link; }

private:
    void OnConnected(ConnectOutcome outcome);
    void OnReply(const ModbusReply& reply);

    ModbusLink m_link;
    ProbeLimits m_limits;
    Done m_done;
};
