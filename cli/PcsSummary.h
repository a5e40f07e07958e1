// The closing lines after several PCS were done: for a write, a table of how each ended and
// why, then the count of those done.
#pragma once

#include "cli/EventOutput.h"

#include <cstddef>
#include <string>
#include <vector>

struct PcsSummaryRow {
    std::string pcs;
    bool done = false;
    int pairsWritten = 0;
    std::string reason; // a few words; empty for a PCS done
};

// As text only: with --json each PCS's outcome event already says as much.
void ReportPcsTable(EventOutput& output, const std::vector<PcsSummaryRow>& rows);
void ReportSummary(EventOutput& output, std::size_t done, std::size_t total, int status);
