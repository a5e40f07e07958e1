// What kestrel-cli update does for each PCS once its transfer has ended: with --wait-back, the
// watch for it to restart and come back, which ends its story; then its line of the service
// record.
#pragma once

#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "session/ComebackWatch.h"
#include "session/JobJournal.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

class UpdateAftercare {
public:
    using Settled = std::function<void(int worst)>;
    // A watch has ended: what the PCS did, none when the run was stopped first, and the exit
    // status of the PCS's whole story.
    using WatchEnded = std::function<void(const PcsTransferOutcome& transfer,
                                          std::optional<ComebackOutcome> back, int status)>;

    UpdateAftercare(const CliRequest& request, EventOutput& output, WatchEnded watchEnded);

    void SetFirmware(JobFile firmware) { m_firmware = std::move(firmware); }
    // True when the PCS is watched: its outcome is known only once the watch has ended.
    bool TransferFinished(const PcsTransferOutcome& outcome);
    // A PCS the handshake gave no access gets its line here too: one journal says a failure
    // to write once.
    void RecordNoAccess(const HandshakeOutcome& outcome) {
        m_journal.RecordNoAccess(outcome, m_firmware);
    }
    // Once every watch has ended, at once when none runs; `worst` is theirs alone.
    void WhenSettled(Settled settled);
    // Ends every watch at once, recording the transfers watched without their ending;
    // `settled` is not called any more.
    void Stop();

private:
    void OnComeback(const PcsTransferOutcome& transfer, const ComebackOutcome& back);
    void SettleWhenDone();

    const CliRequest& m_request;
    EventOutput& m_output;
    WatchEnded m_watchEnded;
    JobJournal m_journal;
    JobFile m_firmware;
    std::map<std::uint32_t, std::unique_ptr<ComebackWatch>> m_watches;
    std::map<std::uint32_t, PcsTransferOutcome> m_watched; // until each watch ends
    Settled m_settled;
    int m_worst = 0;
};
