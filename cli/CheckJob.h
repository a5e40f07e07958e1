// kestrel-cli check: whether an update could start on each PCS in turn, from one of this
// PC's addresses: the PCS reached, the right model, port 6000 free.
#pragma once

#include "cli/CliJob.h"
#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "platform/LocalAddresses.h"
#include "session/IdentityProbe.h"

class CheckJob : public CliJob {
public:
    CheckJob(const CliRequest& request, EventOutput& output, Finished finished);

    void Start() override;

private:
    void StopJob() override;
    void CheckPcs();
    void ProbeFrom();
    void OnProbed(const IdentityProbeResult& result);
    bool ReportProbe(const IdentityProbeResult& result);
    void EndPcs(bool ready);

    const CliRequest& m_request;
    EventOutput& m_output;
    IdentityProbe m_probe;
    ProbeLimits m_limits;
    LocalAddressList m_addresses;
    std::size_t m_pcs = 0;
    std::size_t m_local = 0;
    std::size_t m_ready = 0;
    int m_worst = 0;
    bool m_stopped = false;
};
