/*
 * Writes register pairs over one Modbus link, with one request outstanding at a time. Run starts
 * at the first pair, WriteNext sends it, and OnReply reports the answer, then moves on or ends the
 * run at the first unconfirmed write. A run ends with a report through Finish, or without one
 * through Stop. m_next is both the position in the list and the count of confirmed pairs.
 */
#include "session/BatchSession.h"

#include "frames/ModbusFrames.h"

BatchSession::BatchSession(BatchSessionListener& listener, BatchLimits limits)
    : m_listener(listener), m_limits(limits) {
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_pause, &QTimer::timeout, &m_pause, [this] { WriteNext(); });
}

void BatchSession::OpenLink(std::uint32_t pcs) {
    m_opening = true;
    m_linkedPcs = pcs;
    m_hBatchSocket.Connect(pcs, std::nullopt, m_limits.connect, [this](ConnectOutcome outcome) {
        // Cleared before the listener is told, so that it can call Run from OnLinkOpened.
        m_opening = false;
        if (outcome != ConnectOutcome::Connected)
            WSACleanup();
        m_listener.OnLinkOpened(outcome);
    });
}

bool BatchSession::Run(RegisterList pairs) {
    if (Busy())
        return false;
    m_running = true;
    m_pairs = std::move(pairs);
    m_next = 0;
    WriteNext();
    return true;
}

void BatchSession::WriteNext() {
    // An empty list ends here at once, so OnRunFinished is called before Run returns.
    if (m_next == m_pairs.size()) {
        Finish({});
        return;
    }
    const RegisterPair& pair = m_pairs[m_next];
    m_hBatchSocket.Exchange(BuildWriteRequest(pair.address, pair.value), m_limits.reply,
                            [this](const ModbusReply& reply) { OnReply(reply); });
}

void BatchSession::OnReply(const ModbusReply& reply) {
    const RegisterPair& pair = m_pairs[m_next];
    // A reply that did not arrive whole counts as Failed, and its bytes are not looked at.
    const WriteOutcome written = reply.status == ReplyStatus::Whole
                                     ? CheckWriteReply(reply.bytes, pair.address, pair.value)
                                     : WriteOutcome::Failed;
    // m_next moves on only after this call, so PairsWritten does not yet count this pair while the
    // listener runs.
    m_listener.OnWritten(WriteReport{pair.address, pair.value, written});
    // The listener may have stopped the run.
    if (!m_running)
        return;
    if (written != WriteOutcome::Confirmed) {
        BatchRunOutcome outcome;
        outcome.ending = BatchEnding::Refused;
        outcome.refusal = written;
        outcome.addressLine = pair.addressLine;
        outcome.lineNumber = pair.addressLineNumber;
        Finish(outcome);
        return;
    }
    ++m_next;
    // Without a pause the next request goes at once, not a pass of the loop later; the reply
    // it waits for always comes back through the loop, so this never nests.
    if (m_limits.pauseAfterWrite.count() == 0)
        WriteNext();
    else
        m_pause.start(m_limits.pauseAfterWrite);
}

void BatchSession::Stop() {
    m_pause.stop();
    // An idle link stays open for the next run; only an opening or a run under way costs the
    // connection.
    if (m_opening || m_running)
        m_hBatchSocket.Close();
    m_opening = false;
    m_running = false;
}

void BatchSession::Finish(BatchRunOutcome outcome) {
    m_pause.stop();
    // Cleared before the report, so the listener can start another run from it.
    m_running = false;
    // After a refusal m_next still stands on the refused pair: if the third is refused, this gives
    // 2.
    outcome.pairsWritten = static_cast<int>(m_next);
    m_listener.OnRunFinished(outcome);
}
