/*
 * Probes a list of addresses over a bounded set of reusable connections, their starts spaced by a
 * single timer. StartDue begins one address and ScheduleNext arms the timer for the next; a
 * finished probe frees its connection and arms the timer again. m_next counts addresses begun and
 * m_done those reported, and the scan ends when m_done reaches the list's length or on Stop. A
 * report may stop the scan, so m_busy is checked again after it.
 */
#include "session/PcsScan.h"

#include <algorithm>

// One reusable connection. It is held by pointer because its callback keeps a reference to it,
// which must stay good while m_probes grows.
struct PcsScan::Probe {
    IdentityProbe probe;
    std::uint32_t pcs = 0;
    std::chrono::steady_clock::time_point started;
    bool busy = false;
};

namespace {

ScanAnswer AnswerOf(const IdentityProbeResult& result) {
    // A model settles the answer; the connect outcome counts only without one. A socket that could
    // not be made is reported as Unreachable.
    if (result.model)
        return result.IsExpectedModel() ? ScanAnswer::RightModel : ScanAnswer::OtherModel;
    switch (result.connect) {
    case ConnectOutcome::Connected:
        return ScanAnswer::NoAnswer;
    case ConnectOutcome::Refused:
        return ScanAnswer::Refused;
    case ConnectOutcome::NoSocket:
    case ConnectOutcome::TimedOut:
        break;
    }
    return ScanAnswer::Unreachable;
}

// The identity registers are padded with zero bytes after a shorter model name.
std::string ModelText(const std::optional<std::string>& model) {
    // "AB" followed by zero bytes gives "AB"; without a zero byte find returns npos and the whole
    // text is kept.
    return model ? model->substr(0, model->find('\0')) : std::string();
}

} // namespace

PcsScan::PcsScan(PcsScanListener& listener, ProbeLimits limits)
    : m_listener(listener), m_limits(limits) {
    // Fires once per arming, so that ScheduleNext decides afresh whether another start is due.
    m_pace.setSingleShot(true);
    m_pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_pace, &QTimer::timeout, [this] { StartDue(); });
}

PcsScan::~PcsScan() = default;

void PcsScan::Start(std::vector<std::uint32_t> addresses) {
    m_addresses = std::move(addresses);
    m_next = 0;
    m_done = 0;
    m_busy = true;
    m_nextAllowed = Clock::now();
    // No probe would ever report for an empty list, so the scan ends here, before Start returns.
    if (m_addresses.empty()) {
        Finish(false);
        return;
    }
    StartDue();
}

void PcsScan::Stop() {
    if (!m_busy)
        return;
    // A closed probe does not report, so no answer follows the end of the scan.
    for (const auto& probe : m_probes)
        probe->probe.Link().Close();
    Finish(true);
}

// Starts the next address when a connection is free and the pace allows it; new connections
// start from the timer alone, never from within a probe's report.
void PcsScan::StartDue() {
    Probe* probe = FreeProbe();
    if (!m_busy || m_next == m_addresses.size() || !probe)
        return;
    const Clock::time_point now = Clock::now();
    if (now < m_nextAllowed) {
        ScheduleNext();
        return;
    }
    // Counted from the actual start, so a late timer causes no burst: a start due at 5 ms but made
    // at 12 ms puts the next at 17 ms.
    m_nextAllowed = now + kBetweenConnections;
    StartOne(*probe);
    ScheduleNext();
}

void PcsScan::StartOne(Probe& probe) {
    probe.busy = true;
    probe.pcs = m_addresses[m_next++];
    probe.started = Clock::now();
    probe.probe.Start(
        probe.pcs, std::nullopt, m_limits,
        [this, &probe](const IdentityProbeResult& result) { OnProbed(probe, result); });
}

void PcsScan::OnProbed(Probe& probe, const IdentityProbeResult& result) {
    probe.probe.Link().Close();
    probe.busy = false;
    const auto answerTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - probe.started);
    m_listener.OnPcsAnswered(
        PcsScanAnswer{probe.pcs, AnswerOf(result), ModelText(result.model), answerTime});
    if (!m_busy)
        return;
    // Counted only after the check above: an address whose answer made the listener stop the scan
    // is not added to the progress.
    m_listener.OnScanProgress(++m_done, m_addresses.size());
    if (!m_busy)
        return;
    if (m_done == m_addresses.size())
        Finish(false);
    else
        ScheduleNext();
}

void PcsScan::ScheduleNext() {
    // With every connection in use nothing is armed; the next probe to finish calls here again.
    if (m_pace.isActive() || m_next == m_addresses.size() || !FreeProbe())
        return;
    // Rounded up to the timer's whole milliseconds, as 4.2 ms cut to 4 would fire too early. A
    // time already past gives 0, which still waits for the event loop.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::max(Clock::duration::zero(), m_nextAllowed - Clock::now()));
    m_pace.start(wait);
}

PcsScan::Probe* PcsScan::FreeProbe() {
    for (const auto& probe : m_probes) {
        if (!probe->busy)
            return probe.get();
    }
    // At the limit there is none to give until a probe finishes; below it the set grows on demand.
    if (m_probes.size() == kAtOnce)
        return nullptr;
    return m_probes.emplace_back(std::make_unique<Probe>()).get();
}

void PcsScan::Finish(bool stopped) {
    // The state is cleared before the listener hears, so a Stop made from OnScanFinished does
    // nothing.
    m_busy = false;
    m_pace.stop();
    for (const auto& probe : m_probes)
        probe->busy = false;
    m_listener.OnScanFinished(stopped);
}
