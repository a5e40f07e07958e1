// What a PCS scan reports, as values: each address's answer, the progress, and the end.
#pragma once

#include "session/PcsScanAnswer.h"

#include <cstddef>

class PcsScanListener {
public:
    virtual ~PcsScanListener() = default;

    // Once for each address, as it answers or is given up on. The listener may stop the scan.
    virtual void OnPcsAnswered(const PcsScanAnswer& answer) = 0;
    // After each answer: how many addresses are done of how many.
    virtual void OnScanProgress(std::size_t done, std::size_t total) = 0;
    // Once: every address done, or stopped before.
    virtual void OnScanFinished(bool stopped) = 0;
};
