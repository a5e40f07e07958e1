#include "cli/PcsSummary.h"

#include "res/Messages.h"

#include <string>

void ReportSummary(EventOutput& output, std::size_t done, std::size_t total, int status) {
    output.Report(std::to_string(done) + Messages::Cli::SummaryOf + std::to_string(total) +
                      Messages::Cli::SummaryDone,
                  Event("summary")
                      .Number("done", static_cast<std::int64_t>(done))
                      .Number("total", static_cast<std::int64_t>(total))
                      .Number("exit", status));
}
