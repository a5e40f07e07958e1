// What kestrel-cli update does for each PCS once its transfer has ended: with --wait-back, the
// watch for it to restart and come back; then its line of the service record.
#pragma once

#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "session/ComebackWatch.h"
#include "session/JobJournal.h"

#include <functional>
#include <map>
#include <memory>

class UpdateAftercare {
public:
    using Settled = std::function<void(int worst)>;

    UpdateAftercare(const CliRequest& request, EventOutput& output);

    void SetFirmware(JobFile firmware) { m_firmware = std::move(firmware); }
    void TransferFinished(const PcsTransferOutcome& outcome);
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
    JobJournal m_journal;
    JobFile m_firmware;
    std::map<std::uint32_t, std::unique_ptr<ComebackWatch>> m_watches;
    std::map<std::uint32_t, PcsTransferOutcome> m_watched; // until each watch ends
    Settled m_settled;
    int m_worst = 0;
};
