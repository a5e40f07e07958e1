// Batch setting driven through the batch session itself, without the window's 100 ms pause,
// over a link it opened to the simulator.
#pragma once

#include "BatchSettingFixture.h"
#include "session/BatchSession.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BatchFaultFixture : public BatchSettingFixture, private BatchSessionListener {
protected:
    // Opens the link of the session, made first if there is none.
    void OpenLink();
    void CloseLink();
    // Runs the session over the register list and returns the messages it showed.
    std::vector<std::string> RunWriter();
    // Every byte of the requests handed to the link so far.
    std::uint64_t BytesSentOnLink() const { return m_bytesSent; }
    // The listener stops the run from within its report of the write with this number,
    // counted over the session's life from 1.
    void StopOnWrite(int count) { m_stopOnWrite = count; }
    // Starts a run over the register list without waiting for its end.
    void StartRun();
    int RunsFinished() const { return m_runsFinished; }
    int WritesReported() const { return m_written; }

private:
    void OnLinkOpened(ConnectOutcome outcome) override { m_opened = outcome; }
    void OnWritten(const WriteReport&) override;
    void OnRunFinished(const BatchRunOutcome& outcome) override {
        m_finished = outcome;
        ++m_runsFinished;
    }

    std::unique_ptr<BatchSession> m_session;
    std::optional<ConnectOutcome> m_opened;
    std::optional<BatchRunOutcome> m_finished;
    std::uint64_t m_bytesSent = 0;
    int m_written = 0;
    int m_stopOnWrite = 0;
    int m_runsFinished = 0;
};
