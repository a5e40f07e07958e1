// Turns the outcome of a firmware update, a refused access or a batch run on one PCS into its
// line of the service record; both front ends call it, one call per outcome. Nothing of the
// access code reaches it.
#pragma once

#include "journal/JournalRecord.h"
#include "modbus/BatchRunOutcome.h"
#include "modbus/ComebackOutcome.h"
#include "modbus/HandshakeOutcome.h"
#include "modbus/ModbusLink.h"
#include "res/NotStartedWords.h"
#include "session/JobFile.h"
#include "session/UpdateSessionListener.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class JobJournal {
public:
    // Told, once, why the record could not be written; the job goes on as if it had been.
    using SayFailure = std::function<void(const std::string& line)>;

    JobJournal(std::string frontEnd, SayFailure sayFailure);

    // `back`: what the PCS did afterwards, when the front end watched for it.
    void RecordTransfer(const PcsTransferOutcome& outcome, const JobFile& firmware,
                        std::optional<ComebackOutcome> back = std::nullopt);
    // The batch runs recorded from here on name this file and count.
    void BeginBatch(const JobFile& list, std::int64_t pairsInFile);
    // Each PCS's run is timed from its own start: several run side by side.
    using Started = std::chrono::steady_clock::time_point;
    void RecordBatch(std::uint32_t pcs, const BatchRunOutcome& outcome, Started started);
    // A batch run that never began: the link to the PCS did not open within `limit`.
    void RecordUnreached(std::uint32_t pcs, ConnectOutcome outcome, std::chrono::milliseconds limit,
                         Started started);
    // A batch run stopped part way, with the pairs the PCS had confirmed by then.
    void RecordBatchStopped(std::uint32_t pcs, int pairsWritten, Started started);
    // A handshake that gave the PCS no access, so no update for it: the firmware it was meant
    // for. Nothing for one that gave access or was stopped before it ended.
    void RecordNoAccess(const HandshakeOutcome& outcome, const JobFile& firmware);
    // A PCS a staged update never contacted, and why.
    void RecordNotStarted(std::uint32_t pcs, const NotStarted& held, const JobFile& firmware);

private:
    JournalRecord Common(std::uint32_t pcs, const JobFile& file) const;
    JournalRecord BatchRecord(std::uint32_t pcs, int pairsWritten, Started started) const;
    void Append(const JournalRecord& record);

    std::string m_frontEnd;
    SayFailure m_sayFailure;
    bool m_failureSaid = false;
    JobFile m_batchList;
    std::int64_t m_pairsInFile = 0;
};
