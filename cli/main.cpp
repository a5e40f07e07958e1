// kestrel-cli: Kestrel's checks, batch runs and firmware update for scripts and SSH sessions.
#include "cli/CheckJob.h"
#include "cli/CliArguments.h"
#include "cli/CliHelp.h"
#include "cli/Ipv4Text.h"
#include "cli/JournalCommand.h"
#include "cli/Preflight.h"
#include "cli/RequestedList.h"
#include "cli/ScanJob.h"
#include "cli/UpdateJob.h"
#include "cli/WriteJob.h"
#include "journal/JournalPath.h"
#include "platform/ProgramStart.h"
#include "platform/StopSignals.h"
#include "res/ExitStatus.h"
#include "res/Messages.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// The write job alone takes over the list, and the update job alone gets the stop descriptor. The
// null result belongs to commands that main answers before it calls Run, so Run can use the job
// without a check.
std::unique_ptr<CliJob> MakeJob(const CliRequest& request, LoadedList list, EventOutput& output,
                                const StopSignals& stops) {
    const auto finished = [](int status) {
        QCoreApplication::exit(status);
    };
    switch (request.command) {
    case CliCommand::Check:
        return std::make_unique<CheckJob>(request, output, finished);
    case CliCommand::Write:
        return std::make_unique<WriteJob>(request, std::move(list), output, finished);
    case CliCommand::Update:
        return std::make_unique<UpdateJob>(request, output, stops.Descriptor(), finished);
    case CliCommand::Scan:
        return std::make_unique<ScanJob>(request, output, finished);
    case CliCommand::Journal:
    case CliCommand::Help:
    case CliCommand::Version:
        break;
    }
    return nullptr;
}

// Runs the job on the event loop until it ends or a signal stops it: the one way to stop.
int Run(const CliRequest& request, LoadedList list, EventOutput& output) {
    // The job is declared before the signal handler because the handler captures it by reference,
    // while MakeJob already needs the handler object. Locals are destroyed in reverse order, so
    // the handler goes first and cannot be left holding a destroyed job.
    std::unique_ptr<CliJob> job;
    const StopSignals stops([&](int signal) {
        job->Stop(signal);
        output.EndProgress();
        output.Report(Messages::Cli::Interrupted, Event("interrupted").Number("signal", signal));
        // Follows the shell convention for a program ended by a signal: SIGINT, number 2, gives
        // exit status 130.
        QCoreApplication::exit(128 + signal);
    });
    job = MakeJob(request, std::move(list), output, stops);
    // Starting is put off until the loop runs. A job may finish inside Start, as a write with an
    // empty list does, and QCoreApplication::exit has no effect before exec.
    QTimer::singleShot(0, [&] { job->Start(); });
    return QCoreApplication::exec();
}

int ReportUsageError(const UsageError& error) {
    // There is no usable request at this point, so the error itself carries whether JSON was asked
    // for.
    OutputStyle style;
    style.json = error.json;
    EventOutput output(style);
    output.Error("kestrel-cli: " + error.reason + Messages::Cli::SeeHelp,
                 Event("usage_error").Text("text", error.reason).Number("exit", kExitUsage));
    return kExitUsage;
}

OutputStyle StyleOf(const CliRequest& request) {
    // With one PCS every event is about it; a scan's summary is about the whole range.
    const bool onePcs = request.pcs.size() == 1 && request.command != CliCommand::Scan;
    const std::string pcs = onePcs ? FormatIpv4(request.pcs.front()) : "";
    return {request.json, request.quiet, request.verbose, pcs};
}

} // namespace

// Commands that need no event loop are answered first and return. The file and terminal checks
// come next, so a usage error ends the program before a list is loaded or a job is made.
int main(int argc, char* argv[]) {
    OpenStandardDescriptors();
    IgnoreBrokenPipes();
    // The sessions' sockets report through Qt Core's event loop; no display is needed.
    QCoreApplication application(argc, argv);
    const auto parsed = ParseCliArguments(QCoreApplication::arguments());
    if (const UsageError* error = std::get_if<UsageError>(&parsed))
        return ReportUsageError(*error);
    // This refers into the parsed variant, and the jobs receive the same reference, so the variant
    // has to live until Run returns.
    const CliRequest& request = std::get<CliRequest>(parsed);
    if (request.command == CliCommand::Help || request.command == CliCommand::Version) {
        const std::string text = request.command == CliCommand::Help
                                     ? CliHelpText(request.helpTopic)
                                     : "kestrel-cli " KESTREL_VERSION "\n";
        std::fputs(text.c_str(), stdout);
        return kExitDone;
    }
    // The journal reads files only: no event loop.
    if (request.command == CliCommand::Journal)
        return RunJournalCommand({JournalFilePath(), request.journalQuery, request.json}, stdout,
                                 stderr);
    if (const std::optional<UsageError> error = CheckRequestFiles(request))
        return ReportUsageError(*error);
    if (const std::optional<UsageError> error = CheckPauseTerminal(request))
        return ReportUsageError(*error);
    // For commands other than write the list stays default-constructed, and MakeJob does not use
    // it.
    LoadedList list;
    if (request.command == CliCommand::Write)
        list = LoadRequestedList(request.file);
    EventOutput output(StyleOf(request));
    return Run(request, std::move(list), output);
}
