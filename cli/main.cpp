// kestrel-cli: Kestrel's checks, batch runs and firmware update for scripts and SSH sessions.
#include "cli/CheckCommand.h"
#include "cli/CliArguments.h"
#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/UpdateCommand.h"
#include "cli/WriteCommand.h"
#include "res/Messages.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int Run(const CliRequest& request) {
    EventOutput output(request.json);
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

} // namespace

int main(int argc, char* argv[]) {
    // The update server's sockets report through Qt Core's event loop; no display is needed.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("kestrel-cli");
    QCoreApplication::setApplicationVersion(KESTREL_VERSION);
    const auto parsed = ParseCliArguments(QCoreApplication::arguments());
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "kestrel-cli: %s\n", error->reason.c_str());
        return kExitUsage;
    }
    const CliRequest& request = std::get<CliRequest>(parsed);
    if (request.command == CliCommand::Help || request.command == CliCommand::Version) {
        const std::string text = request.command == CliCommand::Help
                                     ? CliHelpText()
                                     : "kestrel-cli " KESTREL_VERSION "\n";
        std::fputs(text.c_str(), stdout);
        return kExitDone;
    }
    CatchInterruptions();
    return Run(request);
}
