// Watches a PCS that took its whole firmware: an identity read at most every two seconds
// until it stops answering (it restarts) and then answers with the expected model again, or
// the time runs out. Nothing but the identity read is ever sent.
#pragma once

#include "modbus/ComebackOutcome.h"
#include "session/IdentityProbe.h"

#include <QTimer>
#include <chrono>
#include <functional>

class ComebackWatch {
public:
    using Done = std::function<void(const ComebackOutcome&)>;
    static constexpr std::chrono::milliseconds kProbeInterval{2000};

    ComebackWatch();
    ComebackWatch(const ComebackWatch&) = delete;
    ComebackWatch& operator=(const ComebackWatch&) = delete;

    // Reports once, unless stopped first.
    void Start(std::uint32_t pcs, std::chrono::milliseconds limit, Done done);
    // Ends the watch at once, without reporting.
    void Stop();

private:
    void ProbeNow();
    void OnProbed(const IdentityProbeResult& result);
    void OnDeadline();
    void StopLooking();
    void Finish(ComebackEnding ending);
    std::chrono::milliseconds Elapsed() const;

    using Clock = std::chrono::steady_clock;

    IdentityProbe m_probe;
    QTimer m_nextProbe;
    QTimer m_deadline;
    std::uint32_t m_pcs = 0;
    Clock::time_point m_start;
    Clock::time_point m_probeStart;
    bool m_wentAway = false;
    Done m_done;
};
