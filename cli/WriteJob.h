// kestrel-cli write: renders a site write. With several PCS every line about one of them names
// it, and each PCS's outcome is an event of its own, a PCS out of reach as well.
#pragma once

#include "cli/CliJob.h"
#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "cli/PcsSummary.h"
#include "cli/RequestedList.h"
#include "session/JobJournal.h"
#include "session/SiteWrite.h"

#include <vector>

class WriteJob : public CliJob, private SiteWriteListener {
public:
    // `list` is read before the job starts: see LoadRequestedList.
    WriteJob(const CliRequest& request, LoadedList list, EventOutput& output, Finished finished);

    void Start() override;

private:
    void StopJob() override;
    void OnListRejected(const BatchRunOutcome& outcome) override;
    void OnLinkOpened(std::uint32_t pcs, ConnectOutcome outcome) override;
    void OnWritten(std::uint32_t pcs, const WriteReport& report) override;
    void OnPcsFinished(const PcsWriteOutcome& outcome) override;
    void OnSiteWriteFinished(const std::vector<PcsWriteOutcome>& outcomes) override;
    void ReportRun(const PcsWriteOutcome& outcome);
    // The line as it stands, after the PCS it is about when there are several.
    std::string Named(std::uint32_t pcs, const std::string& line) const;
    bool Several() const { return m_request.pcs.size() > 1; }

    const CliRequest& m_request;
    EventOutput& m_output;
    LoadedList m_list;
    JobJournal m_journal;
    SiteWrite m_site;
};
