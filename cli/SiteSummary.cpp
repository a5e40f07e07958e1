/*
 * Collects how each PCS of an update ended and closes the run with a table and a count. Add is
 * called once per PCS and, with JSON, sends its outcome event at once. Report comes after the last
 * Add, since the column widths and the count need all rows.
 */
#include "cli/SiteSummary.h"

#include "cli/PcsSummary.h"
#include "res/ExitStatus.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Seconds(std::chrono::milliseconds took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(took.count()) / 1000);
    return text;
}

std::string Cell(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

} // namespace

void SiteSummary::Add(const std::string& pcs, const std::string& outcome, const std::string& reason,
                      std::uint64_t bytes, std::chrono::milliseconds took, int status) {
    // The row is kept with JSON too, because Report counts the finished PCS from the rows.
    m_rows.push_back({pcs, outcome, reason, bytes, took, status});
    // The event carries whole seconds, rounded down: 1900 ms gives 1 here and "1.9 s" in the
    // table.
    if (m_output.Json())
        m_output.Report({}, Event("outcome")
                                .Text("pcs", pcs)
                                .Text("outcome", outcome)
                                .Text("reason", reason)
                                .Number("bytes_acknowledged", static_cast<std::int64_t>(bytes))
                                .Number("seconds", took.count() / 1000)
                                .Number("exit", status));
}

void SiteSummary::Report(std::size_t total, int worst) const {
    // A run of one PCS gets neither table nor count.
    if (total < 2)
        return;
    if (!m_output.Json()) {
        // The widths start at the lengths of the headings "OUTCOME" and "REASON" and grow to the
        // longest entry. Two blanks are added when printing, so an outcome of 11 characters makes
        // a column of 13.
        std::size_t outcomeWidth = 7;
        std::size_t reasonWidth = 6;
        for (const Row& row : m_rows) {
            outcomeWidth = std::max(outcomeWidth, row.outcome.size());
            reasonWidth = std::max(reasonWidth, row.reason.size());
        }
        m_output.Report(Cell("PCS", 16) + Cell("OUTCOME", outcomeWidth + 2) +
                            Cell("REASON", reasonWidth + 2) + Cell("BYTES", 14) + "TIME",
                        Event("table"));
        for (const Row& row : m_rows)
            m_output.Report(Cell(row.pcs, 16) + Cell(row.outcome, outcomeWidth + 2) +
                                Cell(row.reason, reasonWidth + 2) +
                                Cell(std::to_string(row.bytes), 14) + Seconds(row.took),
                            Event("table"));
    }
    // A PCS counts as done by its exit status, not by its outcome text. The total comes from the
    // caller, so it does not depend on the number of rows.
    const auto done = std::count_if(m_rows.begin(), m_rows.end(),
                                    [](const Row& row) { return row.status == kExitDone; });
    ReportSummary(m_output, static_cast<std::size_t>(done), total, worst);
}
