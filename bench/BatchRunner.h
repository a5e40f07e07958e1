// The batch session without a window: a link to one PCS and runs of a register list over
// it, each driven on the event loop to its end.
#pragma once

#include "session/BatchSession.h"

#include <chrono>
#include <cstdint>
#include <optional>

class BatchRunner : private BatchSessionListener {
public:
    // No pause between writes: the exchange itself is what is measured.
    BatchRunner();
    BatchRunner(const BatchRunner&) = delete;
    BatchRunner& operator=(const BatchRunner&) = delete;

    // Opens the link to port 502 of pcs (network order); throws unless it connects.
    void Open(std::uint32_t pcs);
    // Writes every pair; throws unless the run completes.
    void Run(const RegisterList& pairs);

private:
    void OnLinkOpened(ConnectOutcome outcome) override;
    void OnWritten(const WriteReport&) override {}
    void OnRunFinished(const BatchRunOutcome& outcome) override;

    std::optional<ConnectOutcome> m_opened;
    std::optional<BatchRunOutcome> m_finished;
    BatchSession m_session;
};
