#include "modbus/BatchWriter.h"

#include "modbus/ModbusFrames.h"
#include "modbus/RegisterLineParser.h"
#include "res/Messages.h"

#include <array>
#include <thread>

namespace {

// Enough of a line to show it and to read any number; the rest of a longer line is skipped.
constexpr std::size_t kLineBytesKept = 1024;
constexpr std::int32_t kLargestRegisterNumber = 0xFFFF;

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r\v\f") == std::string::npos;
}

bool OutOfRange(std::int32_t number) {
    return number < 0 || number > kLargestRegisterNumber;
}

// Only 16 bits go on the wire: a number the register cannot hold is never sent.
std::optional<std::string> RangeProblem(std::int32_t address, std::int32_t value,
                                        const std::string& addressLine) {
    if (OutOfRange(address))
        return addressLine + Messages::WrongRegister;
    if (OutOfRange(value))
        return addressLine + Messages::DataRange;
    return std::nullopt;
}

} // namespace

std::string RefusalMessage(WriteOutcome outcome, const std::string& addressLine) {
    switch (outcome) {
    case WriteOutcome::NotRemote:
        return Messages::NotRemote;
    case WriteOutcome::WrongRegister:
        return addressLine + Messages::WrongRegister;
    case WriteOutcome::DataRange:
        return addressLine + Messages::DataRange;
    case WriteOutcome::Confirmed:
    case WriteOutcome::Failed:
        break;
    }
    return Messages::BatchFailed;
}

void BatchWriter::Run(const std::string& listPath, const ShowMessage& show) {
    CStdioFile list;
    if (!list.Open(listPath, CFile::modeRead | CFile::typeText)) {
        show(Messages::NoRegisterList);
        return;
    }
    try {
        const std::optional<std::string> failure = WritePairs(list);
        if (failure) {
            show(*failure);
            return;
        }
        list.Close();
        show(Messages::BatchComplete);
    } catch (const CFileException&) {
        // A read error abandons the run; the file closes as the handler returns.
    }
}

std::optional<std::string> BatchWriter::WritePairs(CStdioFile& list) {
    while (const std::optional<Pair> pair = ReadPair(list)) {
        const std::optional<std::int32_t> address = ParseRegisterLine(pair->addressLine);
        const std::optional<std::int32_t> value = ParseRegisterLine(pair->valueLine);
        if (!address || !value) {
            if (IsBlank(pair->addressLine) && IsBlank(pair->valueLine) && OnlyBlankLinesLeft(list))
                return std::nullopt;
            const int badLine = address ? pair->valueLineNumber : pair->valueLineNumber - 1;
            return Messages::NotANumberInLine + std::to_string(badLine);
        }
        if (std::optional<std::string> problem = RangeProblem(*address, *value, pair->addressLine))
            return problem;
        const WriteOutcome outcome = Exchange(*address, *value);
        if (outcome != WriteOutcome::Confirmed)
            return RefusalMessage(outcome, pair->addressLine);
        std::this_thread::sleep_for(m_pauseAfterWrite);
    }
    return std::nullopt;
}

std::optional<BatchWriter::Pair> BatchWriter::ReadPair(CStdioFile& list) {
    Pair pair;
    if (!ReadLine(list, pair.addressLine) || !ReadLine(list, pair.valueLine))
        return std::nullopt;
    pair.valueLineNumber = m_linesRead;
    return pair;
}

bool BatchWriter::ReadLine(CStdioFile& list, std::string& line) {
    if (!list.ReadString(line, kLineBytesKept))
        return false;
    // Windows editors start a UTF-8 file with a byte-order mark.
    if (m_linesRead++ == 0)
        line = std::string(SkipUtf8ByteOrderMark(line));
    return true;
}

bool BatchWriter::OnlyBlankLinesLeft(CStdioFile& list) {
    std::string line;
    while (ReadLine(list, line))
        if (!IsBlank(line))
            return false;
    return true;
}

WriteOutcome BatchWriter::Exchange(std::int32_t address, std::int32_t value) {
    const ModbusRequest request = BuildWriteRequest(address, value);
    ::send(m_link, request.data(), request.size(), MSG_NOSIGNAL);
    std::array<std::uint8_t, WRITE_REPLY_SIZE> reply{};
    const ssize_t received = ::recv(m_link, reply.data(), reply.size(), 0);
    return CheckWriteReply(
        std::span(reply.data(), received > 0 ? static_cast<std::size_t>(received) : 0), value);
}
