/*
 * Tells a restart from a PCS that simply keeps answering, by repeated identity reads. Start arms
 * the deadline and takes the first look; OnProbed then finishes the watch or arms the timer for
 * the next look. The expected model counts as back only once m_wentAway has been set by a read
 * that brought no model.
 */
#include "session/ComebackWatch.h"

#include "platform/CallLast.h"

#include <algorithm>

namespace {

// Each look ends before the next is due, so looks never overlap.
constexpr ProbeLimits kLookLimits{std::chrono::milliseconds(900), std::chrono::milliseconds(900)};

} // namespace

ComebackWatch::ComebackWatch() {
    m_nextProbe.setSingleShot(true);
    m_deadline.setSingleShot(true);
    QObject::connect(&m_nextProbe, &QTimer::timeout, &m_nextProbe, [this] { ProbeNow(); });
    QObject::connect(&m_deadline, &QTimer::timeout, &m_deadline, [this] { OnDeadline(); });
}

void ComebackWatch::Start(std::uint32_t pcs, std::chrono::milliseconds limit, Done done) {
    m_pcs = pcs;
    m_done = std::move(done);
    m_wentAway = false;
    m_start = Clock::now();
    m_deadline.start(limit);
    ProbeNow();
}

void ComebackWatch::Stop() {
    m_done = nullptr;
    StopLooking();
}

void ComebackWatch::StopLooking() {
    m_nextProbe.stop();
    m_deadline.stop();
    m_probe.Link().Close();
}

// The connection stays open between looks: a restart resets it, so even a short one is seen.
void ComebackWatch::ProbeNow() {
    m_probeStart = Clock::now();
    auto probed = [this](const IdentityProbeResult& result) {
        OnProbed(result);
    };
    if (m_probe.Link().IsOpen())
        m_probe.ReadAgain(std::move(probed));
    else
        m_probe.Start(m_pcs, std::nullopt, kLookLimits, std::move(probed));
}

void ComebackWatch::OnProbed(const IdentityProbeResult& result) {
    if (!result.model) {
        m_wentAway = true;
        // With the link closed, the next look makes a new connection instead of reading on the old
        // one.
        m_probe.Link().Close();
    } else if (m_wentAway && result.IsExpectedModel()) {
        Finish(ComebackEnding::Back);
        return;
    }
    // The interval runs from the start of a look: one that took 300 ms is followed by a wait of
    // 1700 ms, and one of 2000 ms or more by none.
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_probeStart);
    m_nextProbe.start(std::max(std::chrono::milliseconds(0), kProbeInterval - since));
}

void ComebackWatch::OnDeadline() {
    // A PCS that went away and then answers only with another model also ends as NotBackInTime.
    Finish(m_wentAway ? ComebackEnding::NotBackInTime : ComebackEnding::NeverWentAway);
}

void ComebackWatch::Finish(ComebackEnding ending) {
    const ComebackOutcome outcome{m_pcs, ending, Elapsed()};
    // Both timers stop before the report, so the deadline cannot fire afterwards and report again.
    StopLooking();
    CallLast(m_done, outcome);
}

std::chrono::milliseconds ComebackWatch::Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
}
