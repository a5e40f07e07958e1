/*
 * Settles what a finished transfer still needs: its journal record and, when asked for, the watch
 * for the PCS's return. TransferFinished either records at once or starts a watch; OnComeback
 * later reports, records and folds the status into the worst one. m_watches owns the watch
 * objects, while m_watched holds the transfers still waiting, and the WhenSettled callback runs
 * once that map is empty.
 */
#include "cli/UpdateAftercare.h"

#include "cli/ExitStatus.h"
#include "cli/Ipv4Text.h"
#include "cli/JournalFailure.h"
#include "res/ComebackTexts.h"

UpdateAftercare::UpdateAftercare(const CliRequest& request, EventOutput& output,
                                 WatchEnded watchEnded)
    : m_request(request), m_output(output), m_watchEnded(std::move(watchEnded)),
      m_journal("kestrel-cli",
                [&output](const std::string& reason) { SayJournalFailure(output, reason); }) {}

bool UpdateAftercare::TransferFinished(const PcsTransferOutcome& outcome) {
    // A transfer that did not end as Sent is recorded at once, even with a wait set: there is no
    // return to watch for.
    if (!m_request.waitBack || outcome.result.outcome != FirmwareStreamOutcome::Sent) {
        m_journal.RecordTransfer(outcome, m_firmware);
        return false;
    }
    auto& watch = m_watches[outcome.pcs];
    watch = std::make_unique<ComebackWatch>();
    m_watched[outcome.pcs] = outcome;
    watch->Start(outcome.pcs, *m_request.waitBack,
                 [this, outcome](const ComebackOutcome& back) { OnComeback(outcome, back); });
    return true;
}

void UpdateAftercare::OnComeback(const PcsTransferOutcome& transfer, const ComebackOutcome& back) {
    const std::string text = ComebackText(back);
    const int status = back.ending == ComebackEnding::NotBackInTime ? kExitFailed : kExitDone;
    JsonObject event = Event("back");
    event.Text("pcs", FormatIpv4(back.pcs)).Text("text", text);
    if (back.ending == ComebackEnding::Back)
        event.Number("seconds", static_cast<std::int64_t>(
                                    std::chrono::round<std::chrono::seconds>(back.took).count()));
    m_output.Report(FormatIpv4(back.pcs) + ": " + text, event.Number("exit", status));
    m_journal.RecordTransfer(transfer, m_firmware, back);
    m_watchEnded(transfer, back, status);
    m_worst = WorseStatus(m_worst, status);
    // Only the waiting entry goes; the watch object stays in m_watches, since this runs inside its
    // callback.
    m_watched.erase(back.pcs);
    SettleWhenDone();
}

void UpdateAftercare::WhenSettled(Settled settled) {
    m_settled = std::move(settled);
    SettleWhenDone();
}

void UpdateAftercare::SettleWhenDone() {
    if (!m_watched.empty() || !m_settled)
        return;
    // Emptied before the call, so the callback runs once even if it leads back here.
    const Settled settled = std::exchange(m_settled, nullptr);
    settled(m_worst);
}

void UpdateAftercare::Stop() {
    // Cleared first, so that nothing reports a settled result for a stopped run.
    m_settled = nullptr;
    for (auto& [pcs, watch] : m_watches)
        watch->Stop();
    for (const auto& [pcs, transfer] : m_watched) {
        m_journal.RecordTransfer(transfer, m_firmware);
        m_watchEnded(transfer, std::nullopt, kExitInterrupted);
    }
    m_watched.clear();
}
