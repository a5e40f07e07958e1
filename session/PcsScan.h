// The search for PCS among a list of addresses: one connection to each address's Modbus TCP
// port and the identity read the handshake makes, nothing else, so a scan never sweeps unit
// ids or ports. Connections are paced and bounded in number so that a scanned block sees a
// trickle, not a flood; each address's wait has a limit, and a stop ends everything at once.
#pragma once

#include "session/IdentityProbe.h"
#include "session/PcsScanListener.h"

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class PcsScan {
public:
    static constexpr std::size_t kAtOnce = 32;
    // At most 200 new connections a second: one every 5 ms, never two closer together.
    static constexpr std::chrono::microseconds kBetweenConnections{5000};
    static constexpr ProbeLimits kLimits{std::chrono::seconds(1), std::chrono::seconds(1)};

    explicit PcsScan(PcsScanListener& listener, ProbeLimits limits = kLimits);
    PcsScan(const PcsScan&) = delete;
    PcsScan& operator=(const PcsScan&) = delete;
    ~PcsScan();

    // Scans `addresses` (network order) in the order given.
    void Start(std::vector<std::uint32_t> addresses);
    // No more connections, the open ones closed, and the listener told once.
    void Stop();
    bool Busy() const { return m_busy; }

private:
    struct Probe;
    using Clock = std::chrono::steady_clock;

    void StartDue();
    void StartOne(Probe& probe);
    void OnProbed(Probe& probe, const IdentityProbeResult& result);
    void ScheduleNext();
    Probe* FreeProbe();
    void Finish(bool stopped);

    PcsScanListener& m_listener;
    ProbeLimits m_limits;
    std::vector<std::uint32_t> m_addresses;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    std::vector<std::unique_ptr<Probe>> m_probes;
    QTimer m_pace;
    Clock::time_point m_nextAllowed;
    bool m_busy = false;
};
