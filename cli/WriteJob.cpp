/*
 * Turns the events of a site write into text lines, JSON events and one exit status. Start ends
 * the job at once when the register list is empty; otherwise it hands the work to m_site, which
 * reports back through the listener methods. Those methods print links, writes and finished PCS as
 * they come, and OnSiteWriteFinished then folds the outcomes into the status that ends the job. A
 * list that m_site rejects takes the other way out, through OnListRejected and the usage status.
 */
#include "cli/WriteJob.h"

#include "cli/CliWords.h"
#include "cli/DryRun.h"
#include "cli/Ipv4Text.h"
#include "cli/JournalFailure.h"
#include "res/ConnectOutcomeWords.h"
#include "res/ExitStatus.h"
#include "res/Messages.h"
#include "res/WriteOutcomeWords.h"

namespace {

// The summary table's short reason: why the link did not open, or what stopped the run.
std::string ReasonWord(const PcsWriteOutcome& outcome) {
    // The link is tested before the run because a PCS that was not reached has no run either, and
    // would otherwise be listed as a dry run.
    if (outcome.link != ConnectOutcome::Connected)
        return WordsFor(outcome.link).reason;
    if (!outcome.run)
        return Messages::Reason::DryRun;
    if (outcome.run->ending == BatchEnding::Complete)
        return {};
    // Failed also covers a missing or cut-off reply, so the table says the write was not confirmed
    // instead of naming a refusal by the PCS.
    return outcome.run->refusal == WriteOutcome::Failed ? Messages::Reason::NotConfirmed
                                                        : WordsFor(outcome.run->refusal).word;
}

BatchLimits LimitsOf(const CliRequest& request) {
    BatchLimits limits;
    // One requested timeout sets both the connect and the reply limit; without it the defaults of
    // BatchLimits stay in force.
    if (request.timeout)
        limits.connect = limits.reply = *request.timeout;
    return limits;
}

int StatusOf(const PcsWriteOutcome& outcome) {
    return outcome.Done() ? kExitDone : kExitFailed;
}

} // namespace

// The request and the output are kept by reference, so both must outlive the job. Members are
// built in the order the header declares them, which is why m_journal has to stay ahead of m_site:
// the site write is given the journal here.
WriteJob::WriteJob(const CliRequest& request, LoadedList list, EventOutput& output,
                   Finished finished)
    : CliJob(std::move(finished)), m_request(request), m_output(output), m_list(std::move(list)),
      m_journal("kestrel-cli",
                [&output](const std::string& why) { SayJournalFailure(output, why); }),
      m_site(
          *this, LimitsOf(request), m_journal,
          [this](std::uint32_t pcs, FrameDirection direction, std::span<const std::uint8_t> bytes) {
              m_output.Frame(direction, bytes, FormatIpv4(pcs));
          }) {}

void WriteJob::Start() {
    // The variant may hold something other than a register list. Only a list that loaded but has
    // no pairs is caught here; the other case goes on to m_site.
    const RegisterList* pairs = std::get_if<RegisterList>(&m_list);
    if (pairs != nullptr && pairs->empty()) {
        m_output.Error(RequestedListName(m_request.file) + Messages::Cli::NoPairs,
                       Event("file_error").Text("file", m_request.file).Text("text", "no pairs"));
        End(kExitUsage);
        return;
    }
    m_site.Start(m_request.pcs, m_list, m_request.file, m_request.dryRun);
}

void WriteJob::StopJob() {
    m_site.Stop();
}

void WriteJob::OnListRejected(const BatchRunOutcome& outcome) {
    const std::string text = BatchWords(outcome);
    m_output.Error(RequestedListName(m_request.file) + ": " + text,
                   Event("outcome")
                       .Text("file", m_request.file)
                       .Text("text", text)
                       .Number("exit", kExitUsage));
    End(kExitUsage);
}

void WriteJob::OnLinkOpened(std::uint32_t pcs, ConnectOutcome outcome) {
    if (outcome == ConnectOutcome::Connected)
        return;
    const std::string name = FormatIpv4(pcs);
    // The limit is worked out again from the request, so the message quotes the same connect limit
    // that m_site was given.
    const std::string text = ConnectWords(outcome, LimitsOf(m_request).connect);
    const JsonObject event = Event("connect_failed").Text("pcs", name).Text("text", text);
    // One PCS out of reach says so among the results, as it always has.
    if (Several())
        m_output.Error(name + ": " + text, event);
    else
        m_output.Report(name + ": " + text, event);
}

// For address 40 and value 7 the line starts "40 = 7" and ends with the outcome's word. The
// confirmed flag is true for Confirmed alone, so scripts need not compare words.
void WriteJob::OnWritten(std::uint32_t pcs, const WriteReport& report) {
    const char* word = WordsFor(report.outcome).word;
    m_output.Report(Named(pcs, std::to_string(report.address) + " = " +
                                   std::to_string(report.value) + " " + word),
                    Event("write")
                        .Text("pcs", FormatIpv4(pcs))
                        .Number("address", report.address)
                        .Number("value", report.value)
                        .Flag("confirmed", report.outcome == WriteOutcome::Confirmed)
                        .Text("result", word));
}

void WriteJob::OnPcsFinished(const PcsWriteOutcome& outcome) {
    if (outcome.run) {
        ReportRun(outcome);
    } else if (outcome.link == ConnectOutcome::Connected) {
        // No run on an open link means a dry run. std::get throws if m_list holds no register
        // list, so a dry run may only get this far with a loaded one.
        ReportDryRun(m_output, FormatIpv4(outcome.pcs), std::get<RegisterList>(m_list));
    } else if (m_output.Json()) {
        // Its connect_failed line said why; a fleet log still counts one outcome a PCS.
        m_output.Report({},
                        Event("outcome")
                            .Text("pcs", FormatIpv4(outcome.pcs))
                            .Text("text", ConnectWords(outcome.link, LimitsOf(m_request).connect))
                            .Number("pairs_written", 0)
                            .Number("exit", StatusOf(outcome)));
    }
}

void WriteJob::ReportRun(const PcsWriteOutcome& outcome) {
    const int status = StatusOf(outcome);
    const std::string text = BatchWords(*outcome.run);
    const JsonObject event = Event("outcome")
                                 .Text("pcs", FormatIpv4(outcome.pcs))
                                 .Text("text", text)
                                 .Number("pairs_written", outcome.PairsWritten())
                                 .Number("exit", status);
    // Among several PCS a failed run goes out as an error; a single PCS has its outcome reported
    // as the result of the command, whatever the status.
    if (Several() && status != kExitDone)
        m_output.Error(Named(outcome.pcs, text), event);
    else
        m_output.Report(Named(outcome.pcs, text), event);
}

void WriteJob::OnSiteWriteFinished(const std::vector<PcsWriteOutcome>& outcomes) {
    // The status starts at done and is replaced only by a worse one, so a single failed PCS
    // decides the exit status even if later ones succeed. For done, failed, done the count is 2 of
    // 3. An empty outcome list would end as done.
    int worst = kExitDone;
    std::size_t done = 0;
    std::vector<PcsSummaryRow> rows;
    for (const PcsWriteOutcome& outcome : outcomes) {
        worst = WorseStatus(worst, StatusOf(outcome));
        done += outcome.Done() ? 1 : 0;
        rows.push_back(
            {FormatIpv4(outcome.pcs), outcome.Done(), outcome.PairsWritten(), ReasonWord(outcome)});
    }
    if (Several()) {
        ReportPcsTable(m_output, rows);
        ReportSummary(m_output, done, outcomes.size(), worst);
    }
    End(worst);
}

std::string WriteJob::Named(std::uint32_t pcs, const std::string& line) const {
    return Several() ? FormatIpv4(pcs) + ": " + line : line;
}
