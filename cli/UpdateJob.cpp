/*
 * Drives a site update as a chain of callbacks on the event loop. Start opens the file and has it
 * hashed; once the digest is there, the file and its signature are judged, the access code is read
 * and the SiteUpdate takes over. From then on the job is its listener: it turns phases, progress
 * and outcomes into output and keeps the worst exit status, with which OnFinished ends the job. A
 * step that fails before the site runs reports and ends the job itself, so its caller just
 * returns.
 */
#include "cli/UpdateJob.h"

#include "cli/CliWords.h"
#include "cli/Ipv4Text.h"
#include "cli/JournalFailure.h"
#include "cli/SiteReason.h"
#include "platform/SecretInput.h"
#include "platform/SecretMemory.h"
#include "res/ComebackTexts.h"
#include "res/ExitStatus.h"
#include "res/HandshakeEndingWords.h"
#include "res/Messages.h"
#include "res/SignatureWords.h"
#include "res/TransferWords.h"
#include "session/FirmwareSent.h"
#include "session/StallSetting.h"
#include "signing/TrustedKeys.h"

#include <cstdio>
#include <poll.h>

namespace {

// Maps the request to the settings of the site job; what the request leaves out keeps its default,
// except the stall limit, which comes from LoadStallLimit. One timeout serves both handshake
// limits: a value of 5 gives {5, 5}. ReportHandshake calls this again for the connect limit, so it
// must stay free of side effects.
SiteUpdateSettings SettingsOf(const CliRequest& request) {
    SiteUpdateSettings settings;
    settings.session.stallLimit = request.stallTimeout.value_or(LoadStallLimit());
    if (request.timeout)
        settings.session.handshake = {*request.timeout, *request.timeout};
    settings.connectBackWait = request.wait;
    if (request.waitBack)
        settings.waitBack = *request.waitBack;
    settings.serverAddress = request.serverAddress;
    settings.firstGroup = request.first;
    settings.askAfterFirstGroup = request.pause;
    settings.failureLimit = request.maxFailures;
    return settings;
}

} // namespace

// Members are built in the order the class declares them, not the order written here. m_request,
// m_output and m_journal must stay declared before m_site, which is built from the request and the
// journal.
UpdateJob::UpdateJob(const CliRequest& request, EventOutput& output, int stopDescriptor,
                     Finished finished)
    : CliJob(std::move(finished)), m_request(request), m_output(output),
      m_stopDescriptor(stopDescriptor),
      m_journal("kestrel-cli",
                [&output](const std::string& reason) { SayJournalFailure(output, reason); }),
      m_site(*this, SettingsOf(request), m_journal) {
    // Handshakes overlap: each frame says which PCS it is for.
    m_site.SetFrameTap(
        [this](std::uint32_t pcs, FrameDirection direction, std::span<const std::uint8_t> bytes) {
            m_output.Frame(direction, bytes, FormatIpv4(pcs));
        });
}

void UpdateJob::Start() {
    KeepSecretsOutOfCoreDumps();
    // When opening fails, RefuseFirmware has already ended the job and no hashing starts.
    if (OpenFirmware())
        m_firmware->Hash([this](FirmwareReading reading, const std::string& failure) {
            OnFirmwareHashed(reading, failure);
        });
}

void UpdateJob::OnFirmwareHashed(FirmwareReading reading, const std::string& failure) {
    if (reading != FirmwareReading::Hashed) {
        // A file that changed under the reader gets its own message, made from its name; any other
        // failure brings its text along.
        RefuseFirmware(reading == FirmwareReading::Changed
                           ? m_request.file + Messages::Cli::FirmwareChangedWhileRead
                           : failure);
        return;
    }
    // The keys as installed now, read after the file: what they refuse is never sent unasked.
    m_signature = CheckFirmwareSignature(*m_firmware, LoadTrustedKeys().Keys());
    // The report comes first, so size, digest and signature are shown even for a file that is then
    // refused.
    if (!ReportFirmware() || !AcceptSignature())
        return;
    // No code means either a stop under way or a job already ended, so there is nothing left to do
    // here.
    std::optional<std::string> code = ReadAccessCode();
    if (!code)
        return;
    // Set before Run, so that records written during the run can describe the file.
    m_site.SetRecordedFirmware(DescribeFirmwareSent(*m_firmware, m_signature));
    m_site.Run(m_request.pcs, std::move(*code), m_firmware);
    // What a moved-from string holds is unspecified, so it is wiped rather than taken to be empty.
    WipeSecret(*code);
}

void UpdateJob::StopJob() {
    // The open question goes first: a late "yes" must not continue a site that is being stopped.
    // The firmware may still be null here, when the stop comes before the file was opened.
    m_goOn.Drop();
    if (m_firmware)
        m_firmware->StopHashing();
    m_site.Stop();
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
    const std::string signature = SignatureSummary(m_signature);
    JsonObject event = Event("firmware");
    event.Text("file", m_request.file).Number("size", size).Text("sha256", sha256);
    event.Text("signature", signature);
    // The key and its comment are given only for a verified signature; in any other state nothing
    // vouches for them.
    if (m_signature.state == SignatureState::Verified)
        event.Text("key_id", m_signature.keyId).Text("trusted_comment", m_signature.trustedComment);
    m_output.Report(m_request.file + ": " + std::to_string(size) + " bytes, sha256 " + sha256 +
                        ", " + signature,
                    event);
    // A file other than the release's is refused before any PCS is contacted.
    if (m_request.sha256 && *m_request.sha256 != sha256) {
        // The digests are compared character by character, so the requested one must use the same
        // letter case as Sha256().
        RefuseFirmware(Messages::Cli::DigestDiffers + *m_request.sha256);
        return false;
    }
    return true;
}

// A file the trusted keys refuse goes out only on --allow-unsigned, and the record says so.
bool UpdateJob::AcceptSignature() {
    if (!m_signature.Refused())
        return true;
    const std::string why = SignatureRefusal(m_signature);
    if (!m_request.allowUnsigned) {
        RefuseFirmware(why);
        return false;
    }
    // Sending goes on, yet the line goes out as an error, so that the override stands out from the
    // normal report.
    m_output.Error(Messages::Cli::SentUnsigned + why, Event("sent_unsigned").Text("text", why));
    return true;
}

// Ends the job, so a caller must return at once and report nothing more. A refused file counts as
// kExitUsage, not as a failed update, since no PCS has been contacted.
void UpdateJob::RefuseFirmware(const std::string& text) {
    m_output.Error(text, Event("file_error").Text("text", text).Number("exit", kExitUsage));
    End(kExitUsage);
}

std::optional<std::string> UpdateJob::ReadAccessCode() {
    std::optional<std::string> code =
        ReadSecretLine(Messages::Cli::AccessCodePrompt, m_stopDescriptor);
    if (code)
        return code;
    // The prompt gives no code both on a stop and when the input yields none; the descriptor tells
    // them apart. The zero timeout makes this a mere look, and the byte is not read, so the event
    // loop can still find the stop request.
    pollfd stop{m_stopDescriptor, POLLIN, 0};
    // A stop request ended the prompt: the stop itself reports.
    if (::poll(&stop, 1, 0) == 1)
        return std::nullopt;
    m_output.Error(Messages::Cli::NoAccessCode,
                   Event("no_access_code").Text("text", Messages::Cli::NoAccessCode));
    End(kExitUsage);
    return std::nullopt;
}

void UpdateJob::OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) {
    if (outcome == ServerStartOutcome::NoLocalAddress) {
        m_output.Error(Messages::Cli::NoLocalAddresses, Event("no_local_address"));
        return;
    }
    const std::string text = ServerWords(outcome, local, moving);
    const bool listening = outcome == ServerStartOutcome::Listening;
    JsonObject event = Event("server");
    // The address is given only when the server listens there; otherwise the text alone says what
    // happened.
    if (listening)
        event.Text("address", FormatIpv4(local));
    event.Text("text", text).Flag("listening", listening);
    if (listening)
        m_output.Report(text, event);
    else
        m_output.Error(text, event);
}

// Said once for the whole run: the code is checked on this PC, not by any PCS.
void UpdateJob::OnCodeChecked(bool matches) {
    if (!matches)
        m_output.Error(Messages::Cli::AccessCodeMismatch,
                       Event("wrong_code").Text("text", Messages::Cli::AccessCodeMismatch));
}

void UpdateJob::OnPeerRefused(std::uint32_t peer) {
    m_output.Report(RefusedPeerWords(peer), Event("refused").Text("peer", FormatIpv4(peer)));
}

// Some phases only matter to the site job and make no output. The switch has no default, so a
// compiler can warn when a new phase is not handled here.
void UpdateJob::OnPhase(const SitePhaseReport& report) {
    const std::string pcs = FormatIpv4(report.pcs);
    switch (report.phase) {
    // std::exchange hands back the old flag while setting it: the first PCS that finds the server
    // in place gets false and is reported, the next gets true and returns. A move does not touch
    // the flag, so every move is reported with its PCS.
    case SitePhase::ServerPlaced: {
        // Where the server already was concerns the run, not each PCS: said once.
        if (!report.moved && std::exchange(m_serverPlaceSaid, true))
            return;
        const char* text =
            report.moved ? Messages::Cli::ServerPlacedMoved : Messages::Cli::ServerPlacedAlready;
        m_output.Report(report.moved ? pcs + ": " + text : text,
                        Event("server_address").Text("pcs", pcs).Text("text", text));
        return;
    }
    case SitePhase::AccessAnnounced:
        // The code itself is never shown.
        m_output.Report(pcs + ": " + Messages::Cli::AccessAnnounced + FormatIpv4(report.local),
                        Event("access").Text("pcs", pcs).Text("local", FormatIpv4(report.local)));
        return;
    case SitePhase::AccessGiven:
        // A report of this phase must carry its handshake, as it is used without a check. Failed
        // handshakes come through OnOutcome instead.
        ReportHandshake(*report.handshake, false);
        return;
    case SitePhase::ConnectedBack:
        m_output.Report(ConnectedBackWords(report.pcs), Event("join").Text("peer", pcs));
        return;
    case SitePhase::Receiving:
        // The file size is the total against which OnProgress counts the acknowledged bytes, so
        // Add must come before the first Update for this PCS.
        m_progress.Add(report.pcs, static_cast<std::uint64_t>(m_firmware->Size()));
        return;
    case SitePhase::ServerMoving:
    case SitePhase::WatchingBack:
        return;
    }
}

void UpdateJob::OnPcsText(std::uint32_t pcs, const std::string& text) {
    const std::string address = FormatIpv4(pcs);
    m_output.Report(address + ": " + text,
                    Event("pcs_text").Text("pcs", address).Text("text", text));
}

void UpdateJob::OnProgress(std::uint32_t pcs, std::uint64_t acknowledged) {
    m_progress.Update(pcs, acknowledged);
}

// `failed` only chooses between error and normal output; the words and the event are the same for
// both.
void UpdateJob::ReportHandshake(const HandshakeOutcome& outcome, bool failed) {
    const std::string text =
        HandshakeWords(outcome, SettingsOf(m_request).session.handshake.connect);
    JsonObject event = Event("handshake");
    event.Text("pcs", FormatIpv4(outcome.pcs))
        .Text("text", text)
        .Flag("access_sent", outcome.ending == HandshakeEnding::AccessSent)
        .Text("local", outcome.adapterAddress);
    if (failed)
        m_output.Error(text, event);
    else
        m_output.Report(text, event);
}

// Works out the one status and word a PCS gets in the summary. Later stages override the word of
// earlier ones: handshake, not started, transfer, return, and last a stop. A PCS that was never
// started keeps the values set at the top, kExitFailed with 0 bytes and 0 ms.
void UpdateJob::OnOutcome(const SitePcsOutcome& outcome) {
    const std::string pcs = FormatIpv4(outcome.pcs);
    int status = kExitFailed;
    std::string word = outcome.handshake ? WordsFor(outcome.handshake->ending).word : "";
    std::uint64_t bytes = 0;
    std::chrono::milliseconds took{0};
    if (outcome.notStarted)
        word = WordsFor(*outcome.notStarted).word;
    if (outcome.transfer) {
        status = ReportTransfer(*outcome.transfer);
        word = WordsFor(outcome.transfer->result.outcome).word;
        bytes = outcome.transfer->result.bytesAcknowledged;
        took = outcome.transfer->took;
        if (outcome.back) {
            // The return can only make the status worse: a failed transfer is not mended by a PCS
            // that comes back.
            status = WorseStatus(status, ReportBack(*outcome.back));
            word = WordsFor(outcome.back->ending).word;
        }
    }
    if (outcome.stopped) {
        // Also a PCS that took its file and was watched for its return.
        status = StopStatus();
        word = WordsFor(FirmwareStreamOutcome::Stopped).word;
    } else if (!outcome.transfer && outcome.handshake &&
               outcome.handshake->ending != HandshakeEnding::WrongPassword) {
        // A wrong code was said once for the run.
        ReportHandshake(*outcome.handshake, true);
    }
    // OnFinished ends the job with this value, so the status must be final before it is folded in.
    m_worst = WorseStatus(m_worst, status);
    m_summary.Add(pcs, word, SiteReasonWords(outcome), bytes, took, status);
    m_progress.Redraw();
}

int UpdateJob::ReportTransfer(const PcsTransferOutcome& outcome) {
    // The progress entry is closed before the lines about the same PCS are written.
    m_progress.Finish(outcome.pcs, outcome.result.bytesAcknowledged);
    const TransferWords words = WordsFor(outcome.result.outcome);
    const bool stopped = outcome.result.outcome == FirmwareStreamOutcome::Stopped;
    // For a stop the exit status comes from StopStatus, not from the table of words.
    const int status = stopped ? StopStatus() : words.exitStatus;
    const std::string pcs = FormatIpv4(outcome.pcs);
    const bool noConnection = outcome.result.outcome == FirmwareStreamOutcome::NoConnection;
    // One ending may have two lines, what happened and what comes next. An empty text is skipped,
    // and both lines carry the same status, so a reader of the events may take either.
    for (const std::string text : {words.cli, words.cliNext}) {
        if (text.empty())
            continue;
        const JsonObject event =
            Event(noConnection ? "no_connect_back" : "transfer")
                .Text("pcs", pcs)
                .Text("text", text)
                .Number("acknowledged", static_cast<std::int64_t>(outcome.result.bytesAcknowledged))
                .Number("exit", status);
        // Only kExitFailed goes out as an error; a stopped transfer is reported as normal output.
        if (status == kExitFailed)
            m_output.Error(pcs + ": " + text, event);
        else
            m_output.Report(pcs + ": " + text, event);
    }
    return status;
}

int UpdateJob::ReportBack(const ComebackOutcome& back) {
    const std::string text = ComebackText(back);
    const int status = WordsFor(back.ending).exitStatus;
    JsonObject event = Event("back");
    event.Text("pcs", FormatIpv4(back.pcs)).Text("text", text);
    // Seconds make sense only for a PCS that came back. They are rounded, not cut: 93.6 s gives
    // 94, and a tie goes to the even number, so 90.5 s gives 90.
    if (back.ending == ComebackEnding::Back)
        event.Number("seconds", static_cast<std::int64_t>(
                                    std::chrono::round<std::chrono::seconds>(back.took).count()));
    event.Number("exit", status);
    if (status == kExitFailed)
        m_output.Error(FormatIpv4(back.pcs) + ": " + text, event);
    else
        m_output.Report(FormatIpv4(back.pcs) + ": " + text, event);
    return status;
}

// Asked where the access code was: the terminal on standard input, with the prompt on
// standard error. The JSON event lets a log show where the run waited.
void UpdateJob::OnFirstGroupDone(std::size_t others) {
    const std::string question =
        Messages::Cli::GoOnOpen + std::to_string(others) + Messages::Cli::GoOnClose;
    // The progress display is ended first, so that the question does not land in the middle of it.
    m_output.EndProgress();
    if (m_output.Json())
        m_output.Report(question, Event("question")
                                      .Text("text", question)
                                      .Number("others", static_cast<std::int64_t>(others)));
    std::fputs(question.c_str(), stderr);
    std::fflush(stderr);
    // Returns at once; the answer comes later from the event loop, so transfers and stop signals
    // are still served while the question is open.
    m_goOn.Await([this](bool yes) { OnGoOnAnswered(yes); });
}

// Not going on ends the others as not started, as a stop before their turn would.
void UpdateJob::OnGoOnAnswered(bool yes) {
    if (yes)
        m_site.Continue();
    else
        m_site.Decline();
}

void UpdateJob::OnFinished(const std::vector<SitePcsOutcome>& outcomes) {
    // The table and the summary event come before End, which hands the status to the owner of the
    // job.
    m_summary.Report(outcomes.size(), m_worst);
    End(m_worst);
}
