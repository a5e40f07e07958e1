#pragma once

#include "EventLog.h"
#include "FileDescriptor.h"
#include "IdentityBook.h"
#include "ModbusResponder.h"
#include "RegisterMap.h"
#include "Session.h"
#include "SimContext.h"
#include "SimOptions.h"
#include "SocketOps.h"
#include "StopSignals.h"

#include <memory>
#include <random>
#include <vector>

// The simulated PCS: one poll loop serving the Modbus port and the firmware connections.
class Simulator {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the listening socket; throws std::runtime_error when it cannot.
    Simulator(const SimOptions& options, RegisterMap registers, EventLog& log);
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Serves until the lifetime is over or SIGTERM/SIGINT arrives.
    void Run();

private:
    bool ServeOnce(Clock::time_point now);
    void AcceptWaiting();
    void ConnectBack(std::uint32_t updateServer);
    int PollTimeoutMs(Clock::time_point now) const;
    void DumpRegisters() const;

    const SimOptions& options_;
    EventLog& log_;
    RegisterMap registers_;
    ModbusResponder responder_;
    IdentityBook identities_;
    std::mt19937 random_;
    StopSignals stopSignals_;
    FileDescriptor listener_;
    SimContext context_;
    std::vector<std::unique_ptr<Session>> sessions_;
    std::vector<std::unique_ptr<Session>> started_;
    int firmwareConnections_ = 0;
    Clock::time_point end_;
};
