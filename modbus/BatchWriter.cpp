/*
 * Run opens the list, and WritePairs then repeats one cycle: read two lines, check them, send the
 * write, report it, pause. Each step records why it stopped in the shared BatchRunOutcome, whose
 * ending stays Complete unless a step changes it. Writes already confirmed stay in the PCS when a
 * later pair stops the run. m_linesRead starts at 0 with the object and is not reset, so one
 * BatchWriter serves one Run.
 */
#include "modbus/BatchWriter.h"

#include "frames/ModbusFrames.h"
#include "frames/RegisterLineParser.h"

#include <thread>

namespace {

// Enough of a line to show it and to read any number; the rest of a longer line is skipped.
constexpr std::size_t kLineBytesKept = 1024;
constexpr std::int32_t kLargestRegisterNumber = 0xFFFF;
constexpr auto kReplyWait = std::chrono::seconds(3);
// Longest sleep between two calls of whileWaiting, so it bounds how long the front end goes
// unserved during a pause.
constexpr auto kPauseSlice = std::chrono::milliseconds(20);

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r\v\f") == std::string::npos;
}

bool OutOfRange(std::int32_t number) {
    return number < 0 || number > kLargestRegisterNumber;
}

} // namespace

BatchRunOutcome BatchWriter::Run(const std::string& listPath) {
    BatchRunOutcome outcome;
    CStdioFile list;
    if (!list.Open(listPath, CFile::modeRead | CFile::typeText)) {
        outcome.ending = BatchEnding::NoRegisterList;
        return outcome;
    }
    try {
        WritePairs(list, outcome);
    } catch (const CFileException&) {
        // The outcome was filled in by reference, so pairsWritten still tells how many writes were
        // confirmed before the read failed.
        outcome.ending = BatchEnding::ReadFailed;
    }
    return outcome;
}

void BatchWriter::WritePairs(CStdioFile& list, BatchRunOutcome& outcome) {
    while (const std::optional<Pair> pair = ReadPair(list, outcome)) {
        std::int32_t address = 0;
        std::int32_t value = 0;
        if (!CheckPair(list, *pair, address, value, outcome))
            return;
        const WriteOutcome written = Exchange(address, value);
        // Called before the result is judged, so the front end also hears of the write that stops
        // the run.
        if (m_hooks.written)
            m_hooks.written(WriteReport{address, value, written});
        if (written != WriteOutcome::Confirmed) {
            outcome.ending = BatchEnding::Refused;
            outcome.refusal = written;
            outcome.addressLine = pair->addressLine;
            outcome.lineNumber = pair->valueLineNumber - 1;
            return;
        }
        ++outcome.pairsWritten;
        // Follows each confirmed write, the last one included.
        Pause();
    }
}

std::optional<BatchWriter::Pair> BatchWriter::ReadPair(CStdioFile& list, BatchRunOutcome& outcome) {
    Pair pair;
    if (!ReadLine(list, pair.addressLine))
        return std::nullopt;
    if (!ReadLine(list, pair.valueLine)) {
        // A file without a single line end holds no pair at all: its value is missing.
        if (m_linesRead == 1 && !list.LastLineEnded() && !IsBlank(pair.addressLine)) {
            outcome.ending = BatchEnding::NotANumber;
            outcome.lineNumber = 2;
        }
        return std::nullopt;
    }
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

// Reads on through the list, so the caller must end the run whatever the answer is.
bool BatchWriter::OnlyBlankLinesLeft(CStdioFile& list) {
    std::string line;
    while (ReadLine(list, line))
        if (!IsBlank(line))
            return false;
    return true;
}

// Only 16 bits go on the wire: a line without a number, or a number the register cannot
// hold, is never sent.
bool BatchWriter::CheckPair(CStdioFile& list, const Pair& pair, std::int32_t& address,
                            std::int32_t& value, BatchRunOutcome& outcome) {
    const std::optional<std::int32_t> parsedAddress = ParseRegisterLine(pair.addressLine);
    const std::optional<std::int32_t> parsedValue = ParseRegisterLine(pair.valueLine);
    outcome.addressLine = pair.addressLine;
    if (!parsedAddress || !parsedValue) {
        // Blank lines after the last pair are harmless.
        if (IsBlank(pair.addressLine) && IsBlank(pair.valueLine) && OnlyBlankLinesLeft(list))
            return false;
        outcome.ending = BatchEnding::NotANumber;
        outcome.lineNumber = parsedAddress ? pair.valueLineNumber : pair.valueLineNumber - 1;
        return false;
    }
    address = *parsedAddress;
    value = *parsedValue;
    // 65535 still passes and 65536 does not. If both numbers are out of range, the address is the
    // one reported.
    if (OutOfRange(address) || OutOfRange(value)) {
        outcome.ending =
            OutOfRange(address) ? BatchEnding::AddressOutOfRange : BatchEnding::ValueOutOfRange;
        return false;
    }
    return true;
}

WriteOutcome BatchWriter::Exchange(std::int32_t address, std::int32_t value) {
    const ModbusRequest request = BuildWriteRequest(address, value);
    // The leading :: picks the free function of the transport; without it the name would find this
    // method.
    const ModbusReply reply = ::Exchange(m_link, request, kReplyWait, m_hooks.whileWaiting);
    if (reply.status != ReplyStatus::Whole)
        return WriteOutcome::Failed;
    return CheckWriteReply(reply.bytes, address, value);
}

void BatchWriter::Pause() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + m_pauseAfterWrite;
    while (Clock::now() < end) {
        // Sleeps in slices up to a fixed end: a pause of 50 ms takes about 20, 20 and 10 ms. Time
        // spent in whileWaiting counts towards the pause, and a pause of zero skips the loop and
        // the hook.
        std::this_thread::sleep_for(std::min<Clock::duration>(kPauseSlice, end - Clock::now()));
        if (m_hooks.whileWaiting)
            m_hooks.whileWaiting();
    }
}
