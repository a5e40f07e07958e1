// kestrel-cli: Kestrel's checks, batch runs and firmware update for scripts and SSH sessions.
#include "cli/CheckJob.h"
#include "cli/CliArguments.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignals.h"
#include "cli/UpdateJob.h"
#include "cli/WriteJob.h"
#include "res/Messages.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<CliJob> MakeJob(const CliRequest& request, EventOutput& output,
                                const StopSignals& stops) {
    const auto finished = [](int status) {
        QCoreApplication::exit(status);
    };
    switch (request.command) {
    case CliCommand::Check:
        return std::make_unique<CheckJob>(request, output, finished);
    case CliCommand::Write:
        return std::make_unique<WriteJob>(request, output, finished);
    case CliCommand::Update:
        return std::make_unique<UpdateJob>(request, output, stops.Descriptor(), finished);
    case CliCommand::Help:
    case CliCommand::Version:
        break;
    }
    return nullptr;
}

// Runs the job on the event loop until it ends or a signal stops it.
int Run(const CliRequest& request) {
    EventOutput output(request.json);
    std::unique_ptr<CliJob> job;
    const StopSignals stops([&](int signal) {
        job->Stop();
        output.EndProgress();
        output.Report(Messages::Cli::Interrupted, Event("interrupted").Number("signal", signal));
        QCoreApplication::exit(128 + signal);
    });
    job = MakeJob(request, output, stops);
    QTimer::singleShot(0, [&] { job->Start(); });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    // A PCS that drops its connection must show up as a failed send, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The sessions' sockets report through Qt Core's event loop; no display is needed.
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
    return Run(request);
}
