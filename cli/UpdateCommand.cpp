/*
 * Updates one PCS from start to end in a single blocking call. The firmware file is opened, the
 * access code read, the server placed and the handshake run; then the event loop turns until the
 * PCS connects back and the file is streamed over that connection. Each step reports its own
 * ending and yields the exit status, so a failed step returns without a further message from its
 * caller.
 */
#include "cli/UpdateCommand.h"

#include "cli/CliFirmwareTransfer.h"
#include "cli/CliHandshakeHost.h"
#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/Ipv4Text.h"
#include "modbus/AccessHandshake.h"
#include "platform/SecretInput.h"
#include "platform/SecretMemory.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr auto kLookInterval = std::chrono::milliseconds(50);

void Report(EventOutput& output, const std::string& name, const char* text) {
    output.Report(text, Event(name).Text("text", text));
}

// Runs the event loop, which accepts connections and turns strangers away, until the PCS
// has connected back or the wait is over.
std::shared_ptr<CClientSocket> WaitForPcs(CliUpdateServer& server, std::chrono::seconds wait) {
    // processEvents sleeps until some event comes. The timer gives it one every 50 ms, so the
    // deadline and an interruption are noticed even when the network is silent.
    QTimer look;
    look.start(kLookInterval);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::shared_ptr<CClientSocket> pcs = server.PcsConnection();
    while (!pcs && std::chrono::steady_clock::now() < deadline) {
        ThrowIfInterrupted();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        pcs = server.PcsConnection();
    }
    return pcs;
}

// Sent counts as success only if the file stayed the same during the run; otherwise the PCS may
// have received a mixture of two contents. A good transfer makes two events, both with kExitDone.
int TransferStatus(const FirmwareStreamResult& result, bool unchanged, EventOutput& output) {
    const auto acknowledged = static_cast<std::int64_t>(result.bytesAcknowledged);
    const auto report = [&](const char* text, int status) {
        output.Report(text, Event("transfer")
                                .Text("text", text)
                                .Number("acknowledged", acknowledged)
                                .Number("exit", status));
        return status;
    };
    switch (result.outcome) {
    case FirmwareStreamOutcome::Sent:
        if (!unchanged)
            return report(Messages::TransferError, kExitFailed);
        report(Messages::FirmwareSent, kExitDone);
        return report(Messages::WaitForHmi, kExitDone);
    case FirmwareStreamOutcome::ConnectionDown:
        return report(Messages::ConnectionDown, kExitFailed);
    case FirmwareStreamOutcome::Stopped:
        return report(Messages::Cli::TransferStopped, kExitInterrupted);
    case FirmwareStreamOutcome::NoConnection:
    case FirmwareStreamOutcome::FileEndedEarly:
    case FirmwareStreamOutcome::FileReadFailed:
        break;
    }
    return report(Messages::TransferError, kExitFailed);
}

// True when the PCS has the access message and the server listens where it connects back.
bool GrantAccess(const CliRequest& request, std::string& code, CliUpdateServer& server,
                 EventOutput& output) {
    CliHandshakeHost host(code, request.pcs.front(), request.serverAddress, server, output);
    const HandshakeOutcome outcome = AccessHandshake(host).Run();
    // The code is not needed after the handshake, so it is wiped before the long wait and the
    // transfer.
    WipeSecret(code);
    ThrowIfInterrupted();
    const char* text = HandshakeEndingText(outcome.ending);
    const bool sent = outcome.ending == HandshakeEnding::AccessSent;
    output.Report(text, Event("handshake")
                            .Text("text", text)
                            .Flag("access_sent", sent)
                            .Text("local", outcome.adapterAddress));
    // Access alone is not enough: without a server address the PCS has nowhere to connect back to.
    return sent && server.Address().has_value();
}

int Update(const CliRequest& request, CFile& firmware, std::string& code, EventOutput& output) {
    // Taken before anything is sent. Without a snapshot the file cannot be shown to be unchanged,
    // so even a full send is then reported as a failure.
    const std::optional<FileSnapshot> before = firmware.GetSnapshot();
    CliUpdateServer server(request.pcs.front(), output);
    // Without a requested address the server is not started here; GrantAccess hands it to the
    // handshake host and looks at its address afterwards.
    if (request.serverAddress && !server.Start(*request.serverAddress))
        return kExitFailed;
    if (!GrantAccess(request, code, server, output))
        return kExitFailed;
    const std::shared_ptr<CClientSocket> pcs = WaitForPcs(server, request.wait);
    if (!pcs) {
        Report(output, "no_connect_back", Messages::Cli::NoConnectBack);
        return kExitFailed;
    }
    const FirmwareStreamResult result = CliFirmwareTransfer(firmware, output).Run(pcs->m_hSocket);
    return TransferStatus(result, before && firmware.IsUnchangedSince(*before), output);
}

} // namespace

int RunUpdateCommand(const CliRequest& request, EventOutput& output) {
    KeepSecretsOutOfCoreDumps();
    CFile firmware;
    CFileException failure({}, 0);
    // The file is opened before the prompt, so a wrong path is refused before a code is typed.
    if (!firmware.Open(request.file, CFile::modeRead | CFile::shareExclusive, &failure)) {
        const std::string text = Messages::Cli::CannotOpenFirmware + failure.Describe();
        output.Report(text, Event("file_error").Text("text", text));
        return kExitUsage;
    }
    std::optional<std::string> code = ReadSecretLine(Messages::Cli::AccessCodePrompt);
    if (!code) {
        Report(output, "no_access_code", Messages::Cli::NoAccessCode);
        return kExitUsage;
    }
    try {
        const int status = Update(request, firmware, *code, output);
        WipeSecret(*code);
        return status;
    } catch (...) {
        // An exception, such as one from ThrowIfInterrupted, skips the wipe above, so the code is
        // wiped on this way out too.
        WipeSecret(*code);
        throw;
    }
}
