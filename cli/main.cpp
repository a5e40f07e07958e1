// kestrel-cli: Kestrel's checks, batch runs and firmware update for scripts and SSH sessions.
#include "cli/CheckCommand.h"
#include "cli/CliArguments.h"
#include "cli/CliHelp.h"
#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/Ipv4Text.h"
#include "cli/Preflight.h"
#include "cli/UpdateCommand.h"
#include "cli/WriteCommand.h"
#include "platform/ProgramStart.h"
#include "res/Messages.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int Run(const CliRequest& request, EventOutput& output) {
    try {
        switch (request.command) {
        case CliCommand::Check:
            return RunCheckCommand(request, output);
        case CliCommand::Write:
            return RunWriteCommand(request, output);
        case CliCommand::Update:
            return RunUpdateCommand(request, output);
        case CliCommand::Help:
        case CliCommand::Version:
            break;
        }
    } catch (const Interrupted&) {
        output.EndProgress();
        output.Report(Messages::Cli::Interrupted, Event("interrupted"));
        return kExitInterrupted;
    }
    return kExitUsage;
}

int ReportUsageError(const UsageError& error) {
    OutputStyle style;
    style.json = error.json;
    EventOutput output(style);
    output.Error("kestrel-cli: " + error.reason + Messages::Cli::SeeHelp,
                 Event("usage_error").Text("text", error.reason).Number("exit", kExitUsage));
    return kExitUsage;
}

OutputStyle StyleOf(const CliRequest& request) {
    // With one PCS every event is about it.
    const std::string pcs = request.pcs.size() == 1 ? FormatIpv4(request.pcs.front()) : "";
    return {request.json, request.quiet, request.verbose, pcs};
}

} // namespace

int main(int argc, char* argv[]) {
    OpenStandardDescriptors();
    IgnoreBrokenPipes();
    // The update server's sockets report through Qt Core's event loop; no display is needed.
    QCoreApplication application(argc, argv);
    const auto parsed = ParseCliArguments(QCoreApplication::arguments());
    if (const UsageError* error = std::get_if<UsageError>(&parsed))
        return ReportUsageError(*error);
    const CliRequest& request = std::get<CliRequest>(parsed);
    if (request.command == CliCommand::Help || request.command == CliCommand::Version) {
        const std::string text = request.command == CliCommand::Help
                                     ? CliHelpText(request.helpTopic)
                                     : "kestrel-cli " KESTREL_VERSION "\n";
        std::fputs(text.c_str(), stdout);
        return kExitDone;
    }
    std::optional<UsageError> error = RefuseOptionsNotYetCarriedOut(request);
    if (!error)
        error = CheckRequestFiles(request);
    if (error)
        return ReportUsageError(*error);
    CatchInterruptions();
    EventOutput output(StyleOf(request));
    return Run(request, output);
}
