// The firmware stream as the command line runs it: a progress bar of the bytes the PCS has
// acknowledged on a terminal, progress events with --json, the PCS's texts shown as they come,
// and Ctrl+C stopping it.
#pragma once

#include "cli/EventOutput.h"
#include "platform/File.h"
#include "server/FirmwareStream.h"

#include <chrono>

class CliFirmwareTransfer {
public:
    CliFirmwareTransfer(CFile& firmware, EventOutput& output)
        : m_firmware(firmware), m_output(output) {}

    FirmwareStreamResult Run(int connection);

private:
    void Progress(std::uint64_t acknowledged, bool last);

    using Clock = std::chrono::steady_clock;
    CFile& m_firmware;
    EventOutput& m_output;
    std::uint64_t m_length = 0;
    Clock::time_point m_start;
    Clock::time_point m_lastShown;
};
