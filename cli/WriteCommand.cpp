/*
 * Writes the register list of one file to each PCS in turn. For every PCS a connection is made, a
 * BatchWriter runs the file over it and reports each write through a callback, and its ending
 * becomes an exit status. A PCS that fails does not hold up the next; the command returns the
 * worst status. Interruption is checked through ThrowIfInterrupted, handed to both the connect and
 * the writer.
 */
#include "cli/WriteCommand.h"

#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/Ipv4Text.h"
#include "cli/PcsSummary.h"
#include "modbus/BatchWriter.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"

namespace {

constexpr auto kConnectWait = std::chrono::seconds(2);
constexpr auto kPauseAfterWrite = std::chrono::milliseconds(100);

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
    // Reached by Failed, and by a value outside the enumeration, so the caller always gets a word
    // and never a null pointer.
    return Messages::Cli::WriteFailed;
}

// Tells a fault of the PCS from a fault of the list: a refused write is kExitFailed, while a list
// that is missing, unreadable or out of range is kExitUsage, as another PCS would not help.
int ExitStatusOf(BatchEnding ending) {
    switch (ending) {
    case BatchEnding::Complete:
        return kExitDone;
    case BatchEnding::Refused:
        return kExitFailed;
    case BatchEnding::NoRegisterList:
    case BatchEnding::NotANumber:
    case BatchEnding::AddressOutOfRange:
    case BatchEnding::ValueOutOfRange:
    case BatchEnding::ReadFailed:
        break;
    }
    return kExitUsage;
}

void ReportWrite(EventOutput& output, const std::string& pcs, const WriteReport& report) {
    const char* word = WriteWord(report.outcome);
    output.Report(std::to_string(report.address) + " = " + std::to_string(report.value) + " " +
                      word,
                  Event("write")
                      .Text("pcs", pcs)
                      .Number("address", report.address)
                      .Number("value", report.value)
                      .Flag("confirmed", report.outcome == WriteOutcome::Confirmed)
                      .Text("result", word));
}

int WriteToPcs(std::uint32_t pcsAddress, const std::string& file, EventOutput& output) {
    const std::string pcs = FormatIpv4(pcsAddress);
    ConnectAttempt link = ConnectToPcs(pcsAddress, std::nullopt, kConnectWait, ThrowIfInterrupted);
    if (link.outcome != ConnectOutcome::Connected) {
        output.Report(pcs + ": " + BatchConnectFailureText(link.outcome),
                      Event("connect_failed")
                          .Text("pcs", pcs)
                          .Text("text", BatchConnectFailureText(link.outcome)));
        return kExitFailed;
    }
    // The writer gets only the socket handle, which `link` owns, and its callback refers to locals
    // of this function. So `link` must outlive the writer, and the callback must not be kept after
    // Run.
    BatchWriter writer(
        link.socket.Get(), kPauseAfterWrite,
        {[&](const WriteReport& report) { ReportWrite(output, pcs, report); }, ThrowIfInterrupted});
    const BatchRunOutcome outcome = writer.Run(file);
    const int status = ExitStatusOf(outcome.ending);
    output.Report(BatchOutcomeText(outcome), Event("outcome")
                                                 .Text("pcs", pcs)
                                                 .Text("text", BatchOutcomeText(outcome))
                                                 .Number("pairs_written", outcome.pairsWritten)
                                                 .Number("exit", status));
    return status;
}

} // namespace

int RunWriteCommand(const CliRequest& request, EventOutput& output) {
    int worst = kExitDone;
    std::size_t done = 0;
    for (const std::uint32_t pcs : request.pcs) {
        const int status = WriteToPcs(pcs, request.file, output);
        // Counts only complete lists: with three PCS of which the second refuses, `done` ends at
        // 2, and the third is still written.
        done += status == kExitDone ? 1 : 0;
        worst = WorseStatus(worst, status);
    }
    // With a single PCS the outcome line already says everything a summary would.
    if (request.pcs.size() > 1)
        ReportSummary(output, done, request.pcs.size(), worst);
    return worst;
}
