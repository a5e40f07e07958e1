// One run of batch setting: walks the register list file pair by pair and writes
// each value over the batch link, stopping at the first write the PCS does not confirm.
#pragma once

#include "modbus/BatchRunOutcome.h"
#include "modbus/ModbusTransport.h"
#include "platform/File.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class BatchWriter {
public:
    struct Hooks {
        std::function<void(const WriteReport&)> written;
        WhileWaiting whileWaiting; // during each exchange and each pause
    };

    BatchWriter(SOCKET link, std::chrono::milliseconds pauseAfterWrite, Hooks hooks = {})
        : m_link(link), m_pauseAfterWrite(pauseAfterWrite), m_hooks(std::move(hooks)) {}

    BatchRunOutcome Run(const std::string& listPath);

private:
    struct Pair {
        std::string addressLine;
        std::string valueLine;
        int valueLineNumber;
    };

    void WritePairs(CStdioFile& list, BatchRunOutcome& outcome);
    std::optional<Pair> ReadPair(CStdioFile& list, BatchRunOutcome& outcome);
    bool ReadLine(CStdioFile& list, std::string& line);
    bool OnlyBlankLinesLeft(CStdioFile& list);
    bool CheckPair(CStdioFile& list, const Pair& pair, std::int32_t& address, std::int32_t& value,
                   BatchRunOutcome& outcome);
    WriteOutcome Exchange(std::int32_t address, std::int32_t value);
    void Pause();

    SOCKET m_link;
    std::chrono::milliseconds m_pauseAfterWrite;
    Hooks m_hooks;
    int m_linesRead = 0;
};
