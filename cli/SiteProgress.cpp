/*
 * Keeps the byte count and start time of each PCS still receiving, and shows them as a block of
 * lines or as JSON events. Add brings a PCS in, Update stores its figure and shows all of them at
 * limited intervals, and Finish shows the last figure and takes it out. m_order, m_acknowledged
 * and m_start must hold the same PCS, as the drawing code looks up one by the other.
 */
#include "cli/SiteProgress.h"

#include "cli/Ipv4Text.h"
#include "cli/ProgressText.h"

#include <algorithm>

namespace {

constexpr auto kLineInterval = std::chrono::milliseconds(100);
constexpr auto kEventInterval = std::chrono::milliseconds(500);

} // namespace

void SiteProgress::Add(std::uint32_t pcs, std::uint64_t total) {
    m_order.push_back(pcs);
    m_acknowledged[pcs] = 0;
    // One total serves every PCS, so each Add has to pass the same size.
    m_total = total;
    m_start[pcs] = Clock::now();
}

void SiteProgress::Update(std::uint32_t pcs, std::uint64_t acknowledged) {
    // Stored even when nothing is shown, so the next draw has the newest figure. On a terminal,
    // updates 40 ms and 110 ms after a draw give one new draw, at 110 ms.
    m_acknowledged[pcs] = acknowledged;
    const Clock::time_point now = Clock::now();
    if (now - m_lastShown < (m_output.Json() ? kEventInterval : kLineInterval))
        return;
    m_lastShown = now;
    if (!m_output.Json()) {
        ShowLines(now);
        return;
    }
    for (const auto& [receiving, bytes] : m_acknowledged)
        ReportEvent(receiving, now);
}

void SiteProgress::Finish(std::uint32_t pcs, std::uint64_t acknowledged) {
    // A PCS stopped before its stream began has no line.
    if (m_start.count(pcs) == 0)
        return;
    m_acknowledged[pcs] = acknowledged;
    const Clock::time_point now = Clock::now();
    if (m_output.Json()) {
        // The last figure ignores the interval, so the closing event is not lost.
        ReportEvent(pcs, now);
    } else if (m_acknowledged.size() == 1) {
        // Drawn before the PCS is erased, or its line would be missing. While others still
        // receive, nothing is drawn here and the line goes with the next draw.
        ShowLines(now);
        m_output.EndProgress();
    }
    m_acknowledged.erase(pcs);
    m_start.erase(pcs);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), pcs), m_order.end());
}

void SiteProgress::Redraw() {
    if (!m_output.Json())
        ShowLines(Clock::now());
}

void SiteProgress::ShowLines(Clock::time_point now) {
    std::vector<std::string> lines;
    std::size_t furthestBehind = 0;
    const std::size_t width = m_output.ProgressWidth();
    for (const std::uint32_t pcs : m_order) {
        const std::uint64_t acknowledged = m_acknowledged.at(pcs);
        // Each PCS adds one line, so lines.size() is the index of the current one. With 50, 20 and
        // 20 bytes the result is 1: the first of equals stays.
        if (acknowledged < m_acknowledged.at(m_order[furthestBehind]))
            furthestBehind = lines.size();
        const TransferProgress progress{acknowledged, m_total, Elapsed(pcs, now)};
        lines.push_back(m_severalPcs ? PcsProgressText(FormatIpv4(pcs), progress, width)
                                     : ProgressText(progress, width));
    }
    m_output.ShowProgress(lines, furthestBehind);
}

void SiteProgress::ReportEvent(std::uint32_t pcs, Clock::time_point now) {
    m_output.Report({},
                    Event("progress")
                        .Text("pcs", FormatIpv4(pcs))
                        .Number("acknowledged", static_cast<std::int64_t>(m_acknowledged.at(pcs)))
                        .Number("total", static_cast<std::int64_t>(m_total))
                        .Number("elapsed_ms", Elapsed(pcs, now).count()));
}

std::chrono::milliseconds SiteProgress::Elapsed(std::uint32_t pcs, Clock::time_point now) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start.at(pcs));
}
