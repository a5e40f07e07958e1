#include "modbus/RegisterList.h"

#include "frames/RegisterLineParser.h"

#include <optional>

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

BatchRunOutcome Failure(BatchEnding ending, int lineNumber, std::string addressLine = {}) {
    BatchRunOutcome outcome;
    outcome.ending = ending;
    outcome.lineNumber = lineNumber;
    outcome.addressLine = std::move(addressLine);
    return outcome;
}

class ListReader {
public:
    explicit ListReader(CStdioFile& list) : m_list(list) {}

    std::variant<RegisterList, BatchRunOutcome> ReadAll() {
        RegisterList pairs;
        for (;;) {
            std::string addressLine;
            std::string valueLine;
            if (!ReadLine(addressLine))
                return pairs;
            const int addressLineNumber = m_linesRead;
            if (!ReadLine(valueLine)) {
                // A file without a single line end holds no pair at all: its value is missing.
                if (m_linesRead == 1 && !m_list.LastLineEnded() && !IsBlank(addressLine))
                    return Failure(BatchEnding::NotANumber, 2);
                return pairs;
            }
            const Checked checked = Check(addressLine, valueLine, addressLineNumber, pairs);
            if (checked.failure)
                return *checked.failure;
            if (checked.onlyBlankLinesLeft)
                return pairs;
        }
    }

private:
    // Only 16 bits go on the wire: a line without a number, or a number the register cannot
    // hold, is never sent.
    struct Checked {
        std::optional<BatchRunOutcome> failure;
        bool onlyBlankLinesLeft = false;
    };

    Checked Check(const std::string& addressLine, const std::string& valueLine,
                  int addressLineNumber, RegisterList& pairs) {
        const std::optional<std::int32_t> address = ParseRegisterLine(addressLine);
        const std::optional<std::int32_t> value = ParseRegisterLine(valueLine);
        if (!address || !value) {
            // Blank lines after the last pair are harmless.
            if (IsBlank(addressLine) && IsBlank(valueLine) && OnlyBlankLinesLeft())
                return {std::nullopt, true};
            return {Failure(BatchEnding::NotANumber,
                            address ? addressLineNumber + 1 : addressLineNumber)};
        }
        if (OutOfRange(*address))
            return {Failure(BatchEnding::AddressOutOfRange, addressLineNumber, addressLine)};
        if (OutOfRange(*value)) {
            BatchRunOutcome failure =
                Failure(BatchEnding::ValueOutOfRange, addressLineNumber + 1, addressLine);
            failure.value = *value;
            return {failure};
        }
        pairs.push_back({*address, *value, addressLine, addressLineNumber});
        return {};
    }

    bool ReadLine(std::string& line) {
        if (!m_list.ReadString(line, kLineBytesKept))
            return false;
        // Windows editors start a UTF-8 file with a byte-order mark.
        if (m_linesRead++ == 0)
            line = std::string(SkipUtf8ByteOrderMark(line));
        return true;
    }

    bool OnlyBlankLinesLeft() {
        std::string line;
        while (ReadLine(line))
            if (!IsBlank(line))
                return false;
        return true;
    }

    CStdioFile& m_list;
    int m_linesRead = 0;
};

} // namespace

std::variant<RegisterList, BatchRunOutcome> LoadRegisterList(const std::string& path) {
    CStdioFile list;
    if (!list.Open(path, CFile::modeRead | CFile::typeText))
        return Failure(BatchEnding::NoRegisterList, 0);
    return ReadRegisterList(list);
}

std::variant<RegisterList, BatchRunOutcome> ReadRegisterList(CStdioFile& list) {
    try {
        return ListReader(list).ReadAll();
    } catch (const CFileException&) {
        return Failure(BatchEnding::ReadFailed, 0);
    }
}
