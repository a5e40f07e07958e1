#include "cli/WriteJob.h"

#include "cli/CliWords.h"
#include "cli/DryRun.h"
#include "cli/ExitStatus.h"
#include "cli/Ipv4Text.h"
#include "cli/JournalFailure.h"
#include "cli/PcsSummary.h"
#include "cli/RequestedList.h"
#include "res/Messages.h"

namespace {

const char* WriteWord(WriteOutcome outcome) {
    switch (outcome) {
    case WriteOutcome::Confirmed:
        return Messages::Cli::WriteConfirmed;
    case WriteOutcome::NotRemote:
        return Messages::Cli::WriteNotRemote;
    case WriteOutcome::WrongRegister:
        return Messages::Cli::WriteWrongRegister;
    case WriteOutcome::DataRange:
        return Messages::Cli::WriteDataRange;
    case WriteOutcome::Failed:
        break;
    }
    return Messages::Cli::WriteFailed;
}

BatchLimits LimitsOf(const CliRequest& request) {
    BatchLimits limits;
    if (request.timeout)
        limits.connect = limits.reply = *request.timeout;
    return limits;
}

} // namespace

WriteJob::WriteJob(const CliRequest& request, LoadedList list, EventOutput& output,
                   Finished finished)
    : CliJob(std::move(finished)), m_request(request), m_output(output),
      m_session(*this, LimitsOf(request)), m_list(std::move(list)),
      m_journal("kestrel-cli",
                [&output](const std::string& why) { SayJournalFailure(output, why); }) {
    m_session.SetFrameTap([this](FrameDirection direction, std::span<const std::uint8_t> bytes) {
        m_output.Frame(direction, bytes);
    });
}

// The whole list is checked before the first PCS is contacted: a bad line never leaves a
// PCS half written.
void WriteJob::Start() {
    if (const BatchRunOutcome* failure = std::get_if<BatchRunOutcome>(&m_list)) {
        const std::string text = BatchWords(*failure);
        m_output.Error(RequestedListName(m_request.file) + ": " + text,
                       Event("outcome")
                           .Text("file", m_request.file)
                           .Text("text", text)
                           .Number("exit", kExitUsage));
        End(kExitUsage);
        return;
    }
    m_pairs = std::move(std::get<RegisterList>(m_list));
    if (m_pairs.empty()) {
        m_output.Error(RequestedListName(m_request.file) + Messages::Cli::NoPairs,
                       Event("file_error").Text("file", m_request.file).Text("text", "no pairs"));
        End(kExitUsage);
        return;
    }
    WriteToNextPcs();
}

// A run stopped part way has written registers already: its record says how many.
void WriteJob::StopJob() {
    if (m_session.Running())
        m_journal.RecordBatchStopped(m_request.pcs[m_pcs], m_session.PairsWritten());
    m_session.Stop();
}

void WriteJob::WriteToNextPcs() {
    if (m_pcs == m_request.pcs.size()) {
        if (m_request.pcs.size() > 1)
            ReportSummary(m_output, m_done, m_request.pcs.size(), m_worst);
        End(m_worst);
        return;
    }
    m_journal.BeginBatch(DescribeJobFile(m_request.file),
                         static_cast<std::int64_t>(m_pairs.size()));
    m_session.OpenLink(m_request.pcs[m_pcs]);
}

void WriteJob::OnLinkOpened(ConnectOutcome outcome) {
    if (outcome != ConnectOutcome::Connected) {
        const std::string text = ConnectWords(outcome, LimitsOf(m_request).connect);
        m_output.Report(Pcs() + ": " + text,
                        Event("connect_failed").Text("pcs", Pcs()).Text("text", text));
        m_journal.RecordUnreached(m_request.pcs[m_pcs], text);
        EndPcs(kExitFailed);
        return;
    }
    // Reached is all a dry run asks; the next PCS's link replaces this one.
    if (m_request.dryRun) {
        ReportDryRun(m_output, Pcs(), m_pairs);
        EndPcs(kExitDone);
        return;
    }
    m_session.Run(m_pairs);
}

void WriteJob::OnWritten(const WriteReport& report) {
    const char* word = WriteWord(report.outcome);
    m_output.Report(std::to_string(report.address) + " = " + std::to_string(report.value) + " " +
                        word,
                    Event("write")
                        .Text("pcs", Pcs())
                        .Number("address", report.address)
                        .Number("value", report.value)
                        .Flag("confirmed", report.outcome == WriteOutcome::Confirmed)
                        .Text("result", word));
}

void WriteJob::OnRunFinished(const BatchRunOutcome& outcome) {
    const int status = outcome.ending == BatchEnding::Complete ? kExitDone : kExitFailed;
    const std::string text = BatchWords(outcome);
    m_output.Report(text, Event("outcome")
                              .Text("pcs", Pcs())
                              .Text("text", text)
                              .Number("pairs_written", outcome.pairsWritten)
                              .Number("exit", status));
    m_journal.RecordBatch(m_request.pcs[m_pcs], outcome);
    EndPcs(status);
}

void WriteJob::EndPcs(int status) {
    m_done += status == kExitDone ? 1 : 0;
    m_worst = WorseStatus(m_worst, status);
    ++m_pcs;
    WriteToNextPcs();
}

std::string WriteJob::Pcs() const {
    return FormatIpv4(m_request.pcs[m_pcs]);
}
