// Batch setting driven through BatchWriter itself, without the window's 100 ms pause, over a
// link that OpenBatchLink made to the simulator.
#pragma once

#include "BatchSettingFixture.h"

#include <cstdint>
#include <string>
#include <vector>

class BatchFaultFixture : public BatchSettingFixture {
protected:
    void OpenLink();
    void CloseLink();
    // Runs the writer over the register list and returns the messages it showed.
    std::vector<std::string> RunWriter();
    // Every byte the writer has handed to the link so far.
    static std::uint64_t BytesSentOnLink();
};
