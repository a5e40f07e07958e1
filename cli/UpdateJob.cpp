#include "cli/UpdateJob.h"

#include "cli/CliWords.h"
#include "cli/ExitStatus.h"
#include "cli/Ipv4Text.h"
#include "platform/SecretInput.h"
#include "platform/SecretMemory.h"
#include "res/ComebackTexts.h"
#include "res/Messages.h"
#include "session/StallSetting.h"
#include "session/UpdateServerAddress.h"

#include <algorithm>
#include <poll.h>

namespace {

// Handshakes run side by side, this many at most; the first runs alone until the code is
// checked, so that the slow check is made once.
constexpr std::size_t kHandshakesAtOnce = 8;

UpdateSessionSettings SettingsOf(const CliRequest& request) {
    UpdateSessionSettings settings;
    settings.stallLimit = request.stallTimeout.value_or(LoadStallLimit());
    if (request.timeout)
        settings.handshake = {*request.timeout, *request.timeout};
    return settings;
}

// One word for a PCS's end, for the table and the outcome event.
const char* OutcomeWord(FirmwareStreamOutcome outcome) {
    switch (outcome) {
    case FirmwareStreamOutcome::Sent:
        return "updated";
    case FirmwareStreamOutcome::ConnectionDown:
        return "connection down";
    case FirmwareStreamOutcome::Stalled:
        return "stalled";
    case FirmwareStreamOutcome::NoConnection:
        return "not connected back";
    case FirmwareStreamOutcome::Stopped:
        return "stopped";
    case FirmwareStreamOutcome::ResetAfterLastByte:
        return "reset after the last byte";
    case FirmwareStreamOutcome::FileEndedEarly:
    case FirmwareStreamOutcome::FileReadFailed:
    case FirmwareStreamOutcome::FileChanged:
        break;
    }
    return "file error";
}

// The word for a PCS watched after its update; none when the run was stopped first.
const char* ComebackWord(const std::optional<ComebackOutcome>& back) {
    if (!back)
        return OutcomeWord(FirmwareStreamOutcome::Stopped);
    switch (back->ending) {
    case ComebackEnding::Back:
        break;
    case ComebackEnding::NeverWentAway:
        return Messages::Comeback::OutcomeNeverWentAway;
    case ComebackEnding::NotBackInTime:
        return Messages::Comeback::OutcomeNotBackInTime;
    }
    return OutcomeWord(FirmwareStreamOutcome::Sent);
}

// The words and exit status of one PCS's transfer.
std::pair<std::vector<const char*>, int> TransferReport(FirmwareStreamOutcome outcome) {
    switch (outcome) {
    case FirmwareStreamOutcome::Sent:
        return {{Messages::Cli::FirmwareSent, Messages::Cli::WaitForHmi}, kExitDone};
    case FirmwareStreamOutcome::ConnectionDown:
        return {{Messages::Cli::ConnectionDown}, kExitFailed};
    case FirmwareStreamOutcome::Stalled:
        return {{Messages::Cli::TransferStalled}, kExitFailed};
    case FirmwareStreamOutcome::NoConnection:
        return {{Messages::Cli::NoConnectBack}, kExitFailed};
    case FirmwareStreamOutcome::Stopped:
        return {{Messages::Cli::TransferStopped}, kExitInterrupted};
    case FirmwareStreamOutcome::ResetAfterLastByte:
        return {{Messages::Cli::ResetAfterLastByte}, kExitFailed};
    case FirmwareStreamOutcome::FileChanged:
        return {{Messages::Cli::FirmwareChangedSinceRead}, kExitFailed};
    case FirmwareStreamOutcome::FileEndedEarly:
    case FirmwareStreamOutcome::FileReadFailed:
        break;
    }
    return {{Messages::Cli::TransferError}, kExitFailed};
}

} // namespace

UpdateJob::UpdateJob(const CliRequest& request, EventOutput& output, int stopDescriptor,
                     Finished finished)
    : m_request(request), m_output(output), m_stopDescriptor(stopDescriptor),
      m_finished(std::move(finished)),
      m_session(*this, SettingsOf(request),
                [this](const sockaddr_in& peer) { return m_pcsSet.count(peer.sin_addr.s_addr); }),
      m_pcsSet(request.pcs.begin(), request.pcs.end()) {
    // Handshakes overlap: each frame says which PCS it is for.
    m_session.SetFrameTap(
        [this](std::uint32_t pcs, FrameDirection direction, std::span<const std::uint8_t> bytes) {
            m_output.Frame(direction, bytes, FormatIpv4(pcs));
        });
    m_connectBackWait.setSingleShot(true);
    QObject::connect(&m_connectBackWait, &QTimer::timeout, &m_connectBackWait,
                     [this] { StartUpdate(); });
}

UpdateJob::~UpdateJob() {
    WipeSecret(m_code);
}

void UpdateJob::Start() {
    KeepSecretsOutOfCoreDumps();
    if (OpenFirmware())
        m_firmware->Hash([this](FirmwareReading reading, const std::string& failure) {
            OnFirmwareHashed(reading, failure);
        });
}

void UpdateJob::OnFirmwareHashed(FirmwareReading reading, const std::string& failure) {
    if (reading != FirmwareReading::Hashed) {
        RefuseFirmware(reading == FirmwareReading::Changed
                           ? m_request.file + Messages::Cli::FirmwareChangedWhileRead
                           : failure);
        return;
    }
    if (!ReportFirmware() || !ReadAccessCode())
        return;
    // A PCS told to connect where no server of ours listens would connect to whoever does.
    if (!StartServer()) {
        End(kExitFailed);
        return;
    }
    StartHandshakes();
}

void UpdateJob::Stop() {
    m_finished = [](int) {
    };
    m_connectBackWait.stop();
    if (m_firmware)
        m_firmware->StopHashing();
    m_session.Stop();
    m_aftercare.Stop();
}

// Nothing is contacted before the file is known to be one worth sending.
bool UpdateJob::OpenFirmware() {
    try {
        m_firmware = std::make_shared<FirmwareImage>(m_request.file);
    } catch (const CFileException& failure) {
        RefuseFirmware(Messages::Cli::CannotOpenFirmware + failure.Describe());
        return false;
    }
    if (m_firmware->Size() > 0)
        return true;
    RefuseFirmware(m_request.file + Messages::Cli::FirmwareEmpty);
    return false;
}

// Size and digest first, so the engineer can hold them against the release note.
bool UpdateJob::ReportFirmware() {
    const std::string& sha256 = m_firmware->Sha256();
    const std::int64_t size = m_firmware->Size();
    // The record names the digest of what is sent: a stream starts only while the file is as
    // it was read for this digest.
    m_aftercare.SetFirmware({m_request.file, sha256, size});
    m_output.Report(
        m_request.file + ": " + std::to_string(size) + " bytes, sha256 " + sha256,
        Event("firmware").Text("file", m_request.file).Number("size", size).Text("sha256", sha256));
    // A file other than the release's is refused before any PCS is contacted.
    if (m_request.sha256 && *m_request.sha256 != sha256) {
        RefuseFirmware(Messages::Cli::DigestDiffers + *m_request.sha256);
        return false;
    }
    return true;
}

void UpdateJob::RefuseFirmware(const std::string& text) {
    m_output.Error(text, Event("file_error").Text("text", text).Number("exit", kExitUsage));
    End(kExitUsage);
}

bool UpdateJob::ReadAccessCode() {
    std::optional<std::string> code =
        ReadSecretLine(Messages::Cli::AccessCodePrompt, m_stopDescriptor);
    if (code) {
        m_code = std::move(*code);
        return true;
    }
    pollfd stop{m_stopDescriptor, POLLIN, 0};
    // A stop request ended the prompt: the stop itself reports.
    if (::poll(&stop, 1, 0) == 1)
        return false;
    m_output.Error(Messages::Cli::NoAccessCode,
                   Event("no_access_code").Text("text", Messages::Cli::NoAccessCode));
    End(kExitUsage);
    return false;
}

bool UpdateJob::StartServer() {
    const std::optional<std::uint32_t> local =
        UpdateServerStart(m_request.serverAddress, LocalIPv4Addresses());
    if (!local) {
        m_output.Error(Messages::Cli::NoLocalAddresses, Event("no_local_address"));
        return false;
    }
    return m_session.StartServer(*local) == ServerStartOutcome::Listening;
}

void UpdateJob::StartHandshakes() {
    // A run that ends as it starts comes back here; the outer call goes on.
    if (m_startingHandshakes)
        return;
    m_startingHandshakes = true;
    const std::size_t atOnce = m_codeChecked ? kHandshakesAtOnce : 1;
    while (m_nextHandshake < m_request.pcs.size() && m_session.HandshakesRunning() < atOnce) {
        HandshakeRequest handshake{m_code, m_request.pcs[m_nextHandshake++], std::nullopt};
        // With --server-ip the search tries that address alone, so the server never moves.
        if (m_request.serverAddress)
            handshake.localAddresses = LocalAddressList{*m_request.serverAddress};
        m_session.StartHandshake(std::move(handshake));
    }
    m_startingHandshakes = false;
    if (m_nextHandshake < m_request.pcs.size())
        return;
    WipeSecret(m_code);
    if (m_session.HandshakesRunning() == 0)
        AwaitConnections();
}

void UpdateJob::OnCodeAccepted() {
    m_codeChecked = true;
    StartHandshakes();
}

void UpdateJob::OnHandshakeFinished(const HandshakeOutcome& outcome) {
    // Whatever the ending, the code is known now: matched or refused.
    m_codeChecked = true;
    const std::string text = HandshakeWords(outcome, SettingsOf(m_request).handshake.connect);
    const bool sent = outcome.ending == HandshakeEnding::AccessSent;
    if (outcome.ending == HandshakeEnding::Stopped)
        return;
    m_output.Report(text, Event("handshake")
                              .Text("pcs", FormatIpv4(outcome.pcs))
                              .Text("text", text)
                              .Flag("access_sent", sent)
                              .Text("local", outcome.adapterAddress));
    if (!sent) {
        m_aftercare.RecordNoAccess(outcome);
        m_worst = WorseStatus(m_worst, kExitFailed);
        m_summary.Add(FormatIpv4(outcome.pcs), "no access", 0, std::chrono::milliseconds(0),
                      kExitFailed);
    }
    StartHandshakes();
}

void UpdateJob::AwaitConnections() {
    if (m_session.Granted().empty()) {
        m_summary.Report(m_request.pcs.size(), m_worst);
        End(m_worst);
        return;
    }
    m_connectBackWait.start(m_request.wait);
    StartUpdateWhenConnected();
}

void UpdateJob::StartUpdateWhenConnected() {
    const std::vector<std::uint32_t>& granted = m_session.Granted();
    if (m_connectBackWait.isActive() &&
        std::all_of(granted.begin(), granted.end(),
                    [this](std::uint32_t pcs) { return m_session.IsConnectedSinceGrant(pcs); }))
        StartUpdate();
}

void UpdateJob::StartUpdate() {
    m_connectBackWait.stop();
    m_progress.Start(m_session.Granted(), static_cast<std::uint64_t>(m_firmware->Size()));
    m_session.StartUpdate(m_firmware);
}

void UpdateJob::OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) {
    const std::string text = ServerWords(outcome, local, moving);
    const bool listening = outcome == ServerStartOutcome::Listening;
    JsonObject event = Event("server");
    if (listening)
        event.Text("address", FormatIpv4(local));
    m_output.Report(text, event.Text("text", text).Flag("listening", listening));
}

void UpdateJob::OnClientJoined(const sockaddr_in& peer) {
    const std::string address = FormatIpv4(peer.sin_addr.s_addr);
    m_output.Report(ConnectedBackWords(peer.sin_addr.s_addr), Event("join").Text("peer", address));
    StartUpdateWhenConnected();
}

void UpdateJob::OnClientRefused(const sockaddr_in& peer) {
    const std::string address = FormatIpv4(peer.sin_addr.s_addr);
    m_output.Report(RefusedPeerWords(peer.sin_addr.s_addr), Event("refused").Text("peer", address));
}

void UpdateJob::OnClientText(std::uint32_t pcs, const std::string& text) {
    const std::string address = FormatIpv4(pcs);
    m_output.Report(address + ": " + text,
                    Event("pcs_text").Text("pcs", address).Text("text", text));
}

void UpdateJob::OnServerPlaced(std::uint32_t, bool moved) {
    const char* text =
        moved ? Messages::Cli::ServerPlacedMoved : Messages::Cli::ServerPlacedAlready;
    m_output.Report(text, Event("server_address").Text("text", text));
}

void UpdateJob::OnAccessAnnounced(std::uint32_t pcs, const std::string& adapterAddress) {
    // The code itself is never shown.
    m_output.Report(FormatIpv4(pcs) + ": " + Messages::Cli::AccessAnnounced + adapterAddress,
                    Event("access").Text("pcs", FormatIpv4(pcs)).Text("local", adapterAddress));
}

void UpdateJob::OnTransferProgress(std::uint32_t pcs, std::uint64_t acknowledged) {
    m_progress.Update(pcs, acknowledged);
}

void UpdateJob::OnTransferFinished(const PcsTransferOutcome& outcome) {
    m_progress.Finish(outcome.pcs, outcome.result.bytesAcknowledged);
    const auto [texts, status] = TransferReport(outcome.result.outcome);
    const std::string pcs = FormatIpv4(outcome.pcs);
    const bool noConnection = outcome.result.outcome == FirmwareStreamOutcome::NoConnection;
    for (const char* text : texts)
        m_output.Report(
            pcs + ": " + text,
            Event(noConnection ? "no_connect_back" : "transfer")
                .Text("pcs", pcs)
                .Text("text", text)
                .Number("acknowledged", static_cast<std::int64_t>(outcome.result.bytesAcknowledged))
                .Number("exit", status));
    m_worst = WorseStatus(m_worst, status);
    // A PCS watched with --wait-back has its outcome once the watch has ended.
    if (!m_aftercare.TransferFinished(outcome))
        m_summary.Add(pcs, OutcomeWord(outcome.result.outcome), outcome.result.bytesAcknowledged,
                      outcome.took, status);
    m_progress.Redraw();
}

void UpdateJob::OnWatchEnded(const PcsTransferOutcome& transfer,
                             std::optional<ComebackOutcome> back, int status) {
    m_summary.Add(FormatIpv4(transfer.pcs), ComebackWord(back), transfer.result.bytesAcknowledged,
                  transfer.took, status);
}

void UpdateJob::OnUpdateFinished(const std::vector<PcsTransferOutcome>&) {
    // The summary waits for every PCS watched with --wait-back.
    m_aftercare.WhenSettled([this](int worst) {
        m_worst = WorseStatus(m_worst, worst);
        m_summary.Report(m_request.pcs.size(), m_worst);
        End(m_worst);
    });
}

void UpdateJob::End(int status) {
    const Finished finished = m_finished;
    finished(status);
}
