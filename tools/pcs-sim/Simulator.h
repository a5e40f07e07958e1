#pragma once

#include "EventLog.h"
#include "RegisterMap.h"
#include "SimOptions.h"
#include "SimulatedPcs.h"
#include "StopSignals.h"

#include <memory>
#include <random>
#include <vector>

// A simulated site: one poll loop serving every simulated PCS, each on its own address.
class Simulator {
public:
    using Clock = std::chrono::steady_clock;

    explicit Simulator(std::chrono::milliseconds lifetime);
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the PCS's listening socket; throws std::runtime_error when it cannot.
    void AddPcs(const SimOptions& options, RegisterMap registers, EventLog log);
    // Serves until the lifetime is over or SIGTERM/SIGINT arrives.
    void Run();

private:
    bool ServeOnce(Clock::time_point now);
    int PollTimeoutMs(Clock::time_point now) const;

    StopSignals stopSignals_;
    std::mt19937 random_;
    SiteCounts counts_;
    std::vector<std::unique_ptr<SimulatedPcs>> pcs_;
    Clock::time_point end_;
};
