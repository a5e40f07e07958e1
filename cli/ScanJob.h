// kestrel-cli scan: the PCS among addresses, ranges and blocks, found by the session's scan:
// a line per PCS of the right model, with --all every other answer and silence too.
#pragma once

#include "cli/CliJob.h"
#include "cli/CliRequest.h"
#include "cli/EventOutput.h"
#include "session/PcsScan.h"

class ScanJob : public CliJob, private PcsScanListener {
public:
    ScanJob(const CliRequest& request, EventOutput& output, Finished finished);

    void Start() override;

private:
    void StopJob() override;
    void OnPcsAnswered(const PcsScanAnswer& answer) override;
    void OnScanProgress(std::size_t done, std::size_t total) override;
    void OnScanFinished(bool stopped) override;
    void ReportFound(const PcsScanAnswer& answer);
    void ReportSilent(const PcsScanAnswer& answer);

    const CliRequest& m_request;
    EventOutput& m_output;
    PcsScan m_scan;
    std::size_t m_found = 0;
    std::size_t m_rightModel = 0;
};
