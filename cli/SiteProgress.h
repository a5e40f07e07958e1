// How far each PCS of an update has got. With --json a `progress` event for each PCS still
// receiving, every half second; on a terminal a line for each of them (the bar alone when the
// run names one PCS), redrawn every tenth of a second.
#pragma once

#include "cli/EventOutput.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

class SiteProgress {
public:
    SiteProgress(EventOutput& output, bool severalPcs)
        : m_output(output), m_severalPcs(severalPcs) {}

    // A PCS (network order) whose stream of `total` bytes starts now; its line comes last.
    void Add(std::uint32_t pcs, std::uint64_t total);
    void Update(std::uint32_t pcs, std::uint64_t acknowledged);
    // The PCS's last figure. Its line leaves the terminal's block, but for the last PCS still
    // receiving, whose line stays on the screen.
    void Finish(std::uint32_t pcs, std::uint64_t acknowledged);
    // The terminal's block again, after other lines took its place.
    void Redraw();

private:
    using Clock = std::chrono::steady_clock;

    void ShowLines(Clock::time_point now);
    void ReportEvent(std::uint32_t pcs, Clock::time_point now);
    std::chrono::milliseconds Elapsed(std::uint32_t pcs, Clock::time_point now) const;

    EventOutput& m_output;
    bool m_severalPcs;
    std::vector<std::uint32_t> m_order;
    // The PCS still receiving.
    std::map<std::uint32_t, std::uint64_t> m_acknowledged;
    std::uint64_t m_total = 0;
    std::map<std::uint32_t, Clock::time_point> m_start;
    Clock::time_point m_lastShown;
};
