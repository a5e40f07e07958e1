/*
 * Runs a scan over the requested addresses and reports what it finds. The scan calls back into
 * this object: OnPcsAnswered sorts each answer into ReportFound or ReportSilent, OnScanProgress
 * redraws the count, and OnScanFinished prints the totals and ends the job. The two counters
 * filled by ReportFound decide the exit status.
 */
#include "cli/ScanJob.h"

#include "cli/Ipv4Text.h"
#include "res/ExitStatus.h"
#include "res/Messages.h"

namespace Scan = Messages::Scan;

namespace {

// A timeout given by the user replaces both limits with the same value; otherwise the scan's own
// limits hold.
ProbeLimits LimitsOf(const CliRequest& request) {
    if (request.timeout)
        return {*request.timeout, *request.timeout};
    return PcsScan::kLimits;
}

// ReportSilent passes only answers for which Answered() is false. The model cases are listed to
// make the switch complete, and share the words for an unreachable address.
const char* SilenceWords(ScanAnswer answer) {
    switch (answer) {
    case ScanAnswer::Refused:
        return Messages::Reason::Refused;
    case ScanAnswer::NoAnswer:
        return Messages::Reason::NoAnswer;
    case ScanAnswer::RightModel:
    case ScanAnswer::OtherModel:
    case ScanAnswer::Unreachable:
        break;
    }
    return Scan::Unreachable;
}

std::string Count(std::size_t count) {
    return std::to_string(count);
}

} // namespace

// The request is kept by reference, so it must outlive the job.
ScanJob::ScanJob(const CliRequest& request, EventOutput& output, Finished finished)
    : CliJob(std::move(finished)), m_request(request), m_output(output),
      m_scan(*this, LimitsOf(request)) {}

void ScanJob::Start() {
    m_scan.Start(m_request.pcs);
}

void ScanJob::StopJob() {
    m_scan.Stop();
}

void ScanJob::OnPcsAnswered(const PcsScanAnswer& answer) {
    // Silence is reported only with --all, in JSON too.
    if (answer.Answered())
        ReportFound(answer);
    else if (m_request.all)
        ReportSilent(answer);
}

void ScanJob::ReportFound(const PcsScanAnswer& answer) {
    const bool right = answer.answer == ScanAnswer::RightModel;
    // Counted before the line may be left out below, so the summary includes PCS of another model
    // that were not shown.
    ++m_found;
    m_rightModel += right ? 1 : 0;
    const JsonObject event = Event("pcs_found")
                                 .Text("pcs", FormatIpv4(answer.pcs))
                                 .Text("model", answer.model)
                                 .Number("answer_ms", answer.answerTime.count())
                                 .Flag("right_model", right);
    // Without --all the lines name the PCS an update can reach; JSON has every answer.
    if (!right && !m_request.all && !m_output.Json())
        return;
    m_output.Report(FormatIpv4(answer.pcs) + ": " + answer.model + (right ? "" : Scan::OtherModel) +
                        Scan::AnsweredIn + Count(answer.answerTime.count()) + Scan::Milliseconds,
                    event);
}

void ScanJob::ReportSilent(const PcsScanAnswer& answer) {
    const char* reason = SilenceWords(answer.answer);
    m_output.Report(FormatIpv4(answer.pcs) + ": " + reason,
                    Event("silent").Text("pcs", FormatIpv4(answer.pcs)).Text("reason", reason));
}

void ScanJob::OnScanProgress(std::size_t done, std::size_t total) {
    m_output.ShowProgress({Scan::Scanning + Count(done) + Messages::Cli::SummaryOf + Count(total)},
                          0);
}

void ScanJob::OnScanFinished(bool stopped) {
    // The progress line is closed first, so that the summary does not land on it.
    m_output.EndProgress();
    // The first figure is the number of addresses asked for, even when the scan was stopped before
    // reaching them all.
    const std::string line = Scan::Scanned + Count(m_request.pcs.size()) + Scan::Addresses +
                             Count(m_found) + Scan::PcsAnswered + Count(m_rightModel) +
                             Scan::OfRightModel + (stopped ? Scan::ScanStopped : "");
    m_output.Report(line, Event("summary")
                              .Number("scanned", static_cast<std::int64_t>(m_request.pcs.size()))
                              .Number("found", static_cast<std::int64_t>(m_found))
                              .Number("right_model", static_cast<std::int64_t>(m_rightModel))
                              .Flag("stopped", stopped));
    // One PCS of the right model is enough for success, also in a stopped scan. If only other
    // models answered, the run counts as failed.
    End(m_rightModel > 0 ? kExitDone : kExitFailed);
}
