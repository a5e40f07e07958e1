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
    void OpenLink();
    void CloseLink();
    // Runs the session over the register list and returns the messages it showed.
    std::vector<std::string> RunWriter();
    // Every byte of the requests handed to the link so far.
    std::uint64_t BytesSentOnLink() const { return m_bytesSent; }

private:
    void OnLinkOpened(ConnectOutcome outcome) override { m_opened = outcome; }
    void OnWritten(const WriteReport&) override {}
    void OnRunFinished(const BatchRunOutcome& outcome) override { m_finished = outcome; }

    std::unique_ptr<BatchSession> m_session;
    std::optional<ConnectOutcome> m_opened;
    std::optional<BatchRunOutcome> m_finished;
    std::uint64_t m_bytesSent = 0;
};
