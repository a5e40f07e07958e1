/*
 * Compares the register line parser with std::stoll and the mark skipper with a plain prefix test,
 * aborting on a difference. Each input is tried as it stands and again with a leading mark
 * skipped, so digits behind a mark reach the number check too.
 */
#include "FuzzRequire.h"
#include "frames/RegisterLineParser.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view LEADING_BLANKS = " \t\r\v\f";
constexpr std::string_view DIGITS = "0123456789";

// Optional leading blanks, one optional sign, then only digits: text std::stoll reads whole.
bool IsPlainDecimal(std::string_view line) {
    // On a line of blanks the search gives npos; the minimum turns that into the line's length,
    // since removing more than there is would be undefined. The empty rest is then refused.
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(LEADING_BLANKS)));
    if (line.starts_with('+') || line.starts_with('-')) {
        line.remove_prefix(1);
    }
    return !line.empty() && line.find_first_not_of(DIGITS) == std::string_view::npos;
}

// std::stoll's reading of a plain decimal, clamped to the int32 limits as the parser promises.
std::int32_t ClampedDecimal(std::string_view plainDecimal) {
    // Needed when std::stoll throws, as no value is left to show the sign: twenty nines give the
    // highest int32, and with a minus the lowest.
    const bool negative = plainDecimal.find('-') != std::string_view::npos;
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    try {
        const long long value = std::stoll(std::string(plainDecimal));
        return static_cast<std::int32_t>(std::clamp<long long>(value, lowest, highest));
    } catch (const std::out_of_range&) {
        return negative ? lowest : highest;
    }
}

void CheckAgainstStoll(std::string_view line) {
    const std::optional<std::int32_t> parsed = ParseRegisterLine(line);
    // The parser has already run, so other text still exercises it, but its result is not judged.
    if (!IsPlainDecimal(line)) {
        return;
    }
    FuzzRequire(parsed.has_value(), "a plain decimal number is read");
    FuzzRequire(*parsed == ClampedDecimal(line), "a plain decimal reads as std::stoll reads it");
}

void CheckByteOrderMarkSkipped(std::string_view line) {
    const std::string_view skipped = SkipUtf8ByteOrderMark(line);
    const std::string_view expected =
        line.starts_with(BYTE_ORDER_MARK) ? line.substr(BYTE_ORDER_MARK.size()) : line;
    // Comparing the pointers too demands a view into the same buffer, not merely equal text.
    FuzzRequire(skipped.data() == expected.data() && skipped.size() == expected.size(),
                "only one leading byte order mark is dropped");
    // If the line already starts with a mark it now has two, and one must remain.
    const std::string marked = std::string(BYTE_ORDER_MARK) + std::string(line);
    FuzzRequire(SkipUtf8ByteOrderMark(marked) == line, "a marked line loses exactly its mark");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CheckByteOrderMarkSkipped(line);
    CheckAgainstStoll(line);
    CheckAgainstStoll(SkipUtf8ByteOrderMark(line));
    return 0;
}
