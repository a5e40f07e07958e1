// How each PCS of an update ended: one `outcome` event per PCS as it ends, and at the close of
// the run a table (PCS, outcome, reason, bytes, time) and the `summary` event.
#pragma once

#include "cli/EventOutput.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class SiteSummary {
public:
    explicit SiteSummary(EventOutput& output) : m_output(output) {}

    // `reason`: why it did not end as updated; empty when it did.
    void Add(const std::string& pcs, const std::string& outcome, const std::string& reason,
             std::uint64_t bytes, std::chrono::milliseconds took, int status);
    // The table only when several PCS took part; the summary event always with --json.
    void Report(std::size_t total, int worst) const;

private:
    struct Row {
        std::string pcs;
        std::string outcome;
        std::string reason;
        std::uint64_t bytes;
        std::chrono::milliseconds took;
        int status;
    };

    EventOutput& m_output;
    std::vector<Row> m_rows;
};
