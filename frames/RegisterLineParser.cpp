/*
 * Turns one line of a register list into an int32: blanks and one sign are stripped, the digits
 * are gathered as a capped magnitude, and the sign and final clamp come last. The byte order mark
 * has its own function, which must run before the first line is parsed, since its bytes are
 * neither blanks nor digits and would leave no number to read.
 */
#include "frames/RegisterLineParser.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Magnitudes are capped one past INT32_MAX so INT32_MIN stays reachable and nothing overflows.
constexpr std::int64_t MAGNITUDE_CAP = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

bool IsLeadingWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Magnitude {
    std::int64_t value = 0;
    std::size_t digitCount = 0;
};

// Reads the digits at the front of `text`, saturating at MAGNITUDE_CAP.
Magnitude ReadMagnitude(std::string_view text) {
    Magnitude magnitude;
    while (magnitude.digitCount < text.size() && IsDecimalDigit(text[magnitude.digitCount])) {
        const std::int64_t digit = text[magnitude.digitCount] - '0';
        // Once the cap is reached, further digits are counted but no longer added. 9999999999
        // therefore ends as 2147483648 with a digit count of 10.
        if (magnitude.value < MAGNITUDE_CAP) {
            magnitude.value = std::min(magnitude.value * 10 + digit, MAGNITUDE_CAP);
        }
        ++magnitude.digitCount;
    }
    return magnitude;
}

// Only a lone 0 before the x counts as hexadecimal: "0x10" is refused, while "00x1" reads as 0 and
// "10x" as 10.
bool LooksHexadecimal(std::string_view digitsAndRest, std::size_t digitCount) {
    return digitCount == 1 && digitsAndRest[0] == '0' && digitsAndRest.size() > 1 &&
           (digitsAndRest[1] == 'x' || digitsAndRest[1] == 'X');
}

} // namespace

std::optional<std::int32_t> ParseRegisterLine(std::string_view line) {
    while (!line.empty() && IsLeadingWhiteSpace(line.front())) {
        line.remove_prefix(1);
    }
    const bool negative = !line.empty() && line.front() == '-';
    if (!line.empty() && (line.front() == '+' || line.front() == '-')) {
        line.remove_prefix(1);
    }
    const Magnitude magnitude = ReadMagnitude(line);
    if (magnitude.digitCount == 0 || LooksHexadecimal(line, magnitude.digitCount)) {
        return std::nullopt;
    }
    if (negative) {
        return static_cast<std::int32_t>(-magnitude.value);
    }
    // The positive limit is one below the cap, so 2147483648 becomes 2147483647 here, while its
    // negative fits as it is.
    return static_cast<std::int32_t>(
        std::min(magnitude.value, std::int64_t{std::numeric_limits<std::int32_t>::max()}));
}

std::string_view SkipUtf8ByteOrderMark(std::string_view firstLine) {
    if (firstLine.starts_with(UTF8_BYTE_ORDER_MARK)) {
        firstLine.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    }
    return firstLine;
}
