// One run of batch setting: walks the register list file pair by pair and writes
// each value over the batch link, stopping at the first write the PCS does not confirm.
#pragma once

#include "modbus/WriteOutcome.h"
#include "platform/File.h"
#include "platform/Winsock.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class BatchWriter {
public:
    using ShowMessage = std::function<void(const std::string&)>;

    BatchWriter(SOCKET link, std::chrono::milliseconds pauseAfterWrite)
        : m_link(link), m_pauseAfterWrite(pauseAfterWrite) {}

    // Shows the run's one outcome message; a read error ends the run without one.
    void Run(const std::string& listPath, const ShowMessage& show);

private:
    struct Pair {
        std::string addressLine;
        std::string valueLine;
        int valueLineNumber;
    };

    std::optional<std::string> WritePairs(CStdioFile& list);
    std::optional<Pair> ReadPair(CStdioFile& list);
    bool ReadLine(CStdioFile& list, std::string& line);
    bool OnlyBlankLinesLeft(CStdioFile& list);
    std::optional<std::string> CheckPair(const Pair& pair, std::int32_t& address,
                                         std::int32_t& value);
    WriteOutcome Exchange(std::int32_t address, std::int32_t value);

    SOCKET m_link;
    std::chrono::milliseconds m_pauseAfterWrite;
    int m_linesRead = 0;
};

// The message for a write the PCS did not confirm.
std::string RefusalMessage(WriteOutcome outcome, const std::string& addressLine);
