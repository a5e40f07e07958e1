// kestrel-cli write: the register list, read and checked whole first, written to each PCS in
// turn over a batch session.
#pragma once

#include "cli/CliJob.h"
#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "cli/RequestedList.h"
#include "session/BatchSession.h"
#include "session/JobJournal.h"

class WriteJob : public CliJob, private BatchSessionListener {
public:
    // `list` is read before the job starts: see LoadRequestedList.
    WriteJob(const CliRequest& request, LoadedList list, EventOutput& output, Finished finished);

    void Start() override;

private:
    void StopJob() override;
    void WriteToNextPcs();
    void OnLinkOpened(ConnectOutcome outcome) override;
    void OnWritten(const WriteReport& report) override;
    void OnRunFinished(const BatchRunOutcome& outcome) override;
    void EndPcs(int status);
    std::string Pcs() const;

    const CliRequest& m_request;
    EventOutput& m_output;
    BatchSession m_session;
    LoadedList m_list;
    RegisterList m_pairs;
    std::size_t m_pcs = 0;
    std::size_t m_done = 0;
    int m_worst = 0;
    JobJournal m_journal;
};
