// One command run on the event loop: it starts once the loop runs, reports through the event
// output, and ends by handing its exit status on, unless it is stopped first.
#pragma once

#include "res/ExitStatus.h"

#include <functional>

class CliJob {
public:
    using Finished = std::function<void(int status)>;

    explicit CliJob(Finished finished) : m_finished(std::move(finished)) {}
    virtual ~CliJob() = default;
    CliJob(const CliJob&) = delete;
    CliJob& operator=(const CliJob&) = delete;

    virtual void Start() = 0;
    // Ends every session at once on this signal: nothing more is sent to any PCS, and the job's
    // end is not handed on any more. What the sessions report on their way out is still shown.
    void Stop(int signal) {
        m_stopped = true;
        m_stopStatus = 128 + signal;
        StopJob();
    }

protected:
    virtual void StopJob() = 0;
    // The run's exit status once a signal stopped it: what a PCS stopped with it ends with too.
    int StopStatus() const { return m_stopStatus; }
    // Hands the exit status on, unless the job was stopped; the call may destroy the job.
    void End(int status) {
        if (m_stopped)
            return;
        const Finished finished = m_finished;
        finished(status);
    }

private:
    Finished m_finished;
    bool m_stopped = false;
    int m_stopStatus = kExitInterrupted;
};
