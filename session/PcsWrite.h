// One link of a site write: a batch session of its own, the PCS it is for now, and when that
// PCS's run began. Its reports go to the job with the link they came from.
#pragma once

#include "session/BatchSession.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

class SiteWrite;

class PcsWrite final : private BatchSessionListener {
public:
    PcsWrite(SiteWrite& job, BatchLimits limits);

    BatchSession& Session() { return m_session; }

    std::uint32_t pcs = 0; // network order
    std::size_t index = 0; // of the PCS among those the job was given
    bool inJob = false;    // false for a link opened ahead of a run
    std::chrono::steady_clock::time_point started;

private:
    void OnLinkOpened(ConnectOutcome outcome) override;
    void OnWritten(const WriteReport& report) override;
    void OnRunFinished(const BatchRunOutcome& outcome) override;

    SiteWrite& m_job;
    BatchSession m_session;
};
