/*
 * Prints the table of outcomes in fixed columns, one row per PCS, and the closing count. The count
 * goes out in both output forms, the table in text alone.
 */
#include "cli/PcsSummary.h"

#include "res/Messages.h"

#include <string>

namespace {

// Pads but never cuts. The widths are compared before subtracting, since an unsigned difference
// would wrap: "failed" in 9 columns gets three blanks, a text of 9 or more gets none.
std::string Cell(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

} // namespace

void ReportPcsTable(EventOutput& output, const std::vector<PcsSummaryRow>& rows) {
    if (output.Json())
        return;
    output.Report(Cell("PCS", 16) + Cell("OUTCOME", 9) + Cell("PAIRS", 7) + "REASON",
                  Event("table"));
    for (const PcsSummaryRow& row : rows) {
        const std::string line = Cell(row.pcs, 16) + Cell(row.done ? "done" : "failed", 9) +
                                 Cell(std::to_string(row.pairsWritten), 7) + row.reason;
        // No blanks trail a row with no reason.
        output.Report(line.substr(0, line.find_last_not_of(' ') + 1), Event("table"));
    }
}

void ReportSummary(EventOutput& output, std::size_t done, std::size_t total, int status) {
    output.Report(std::to_string(done) + Messages::Cli::SummaryOf + std::to_string(total) +
                      Messages::Cli::SummaryDone,
                  Event("summary")
                      .Number("done", static_cast<std::int64_t>(done))
                      .Number("total", static_cast<std::int64_t>(total))
                      .Number("exit", status));
}
