// What a site write reports, as values, for a front end to put into its own words: each PCS's
// link and writes as they happen, its one outcome, and the end of the job.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "modbus/ModbusLink.h"

#include <cstdint>
#include <optional>
#include <vector>

// How one PCS of a site write ended.
struct PcsWriteOutcome {
    std::uint32_t pcs = 0;                           // network order
    ConnectOutcome link = ConnectOutcome::Connected; // or why the link did not open
    // Null when nothing was written: the link did not open, or a dry run reached the PCS.
    std::optional<BatchRunOutcome> run;

    bool Done() const {
        return link == ConnectOutcome::Connected && (!run || run->ending == BatchEnding::Complete);
    }
    int PairsWritten() const { return run ? run->pairsWritten : 0; }
};

class SiteWriteListener {
public:
    virtual ~SiteWriteListener() = default;

    // The list cannot be written as a whole: no PCS was contacted, and the job has ended.
    virtual void OnListRejected(const BatchRunOutcome& outcome) = 0;
    virtual void OnLinkOpened(std::uint32_t pcs, ConnectOutcome outcome) = 0;
    // Each write the PCS answered, confirmed or not.
    virtual void OnWritten(std::uint32_t pcs, const WriteReport& report) = 0;
    // Once for each PCS of the job, as it ends.
    virtual void OnPcsFinished(const PcsWriteOutcome& outcome) = 0;
    // Every PCS's outcome, in the order the PCS were given.
    virtual void OnSiteWriteFinished(const std::vector<PcsWriteOutcome>& outcomes) = 0;
};
