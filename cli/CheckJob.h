// kestrel-cli check: whether an update could start on each PCS, several side by side, each
// by the update's own adapter search: the adapter it would use, where its server would
// listen, port 6000 free there.
#pragma once

#include "cli/CliJob.h"
#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "cli/PcsCheck.h"

#include <memory>
#include <vector>

class CheckJob : public CliJob {
public:
    CheckJob(const CliRequest& request, EventOutput& output, Finished finished);

    void Start() override;

private:
    void StopJob() override;
    void ReportLocals();
    void StartChecks();
    void OnChecked(bool ready);

    const CliRequest& m_request;
    EventOutput& m_output;
    ProbeLimits m_limits;
    LocalAddressList m_locals; // the search's list, as the update makes it
    std::uint32_t m_serverStart = 0;
    std::vector<std::unique_ptr<PcsCheck>> m_checks;
    std::size_t m_next = 0;
    std::size_t m_running = 0;
    std::size_t m_ready = 0;
    bool m_starting = false;
};
