/*
 * Checks how a text line becomes a 32-bit register number and how a UTF-8 byte order mark is
 * removed from a first line. The two steps are separate functions: the number parser rejects a
 * mark, so the mark must be dropped before parsing, and the last test runs them in that order.
 * Oversized numbers are expected to clamp, and lines without a leading number to give nothing.
 */
#include "frames/RegisterLineParser.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t INT32_MIN_VALUE = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t INT32_MAX_VALUE = std::numeric_limits<std::int32_t>::max();

// An expected nullopt means the line has no number, which differs from a line holding 0.
struct LineCase {
    std::string name;
    std::string line;
    std::optional<std::int32_t> expected;
};

// Rows hold control bytes, so only their names are printed.
void PrintTo(const LineCase& row, std::ostream* out) {
    *out << row.name;
}

class RegisterLine : public testing::TestWithParam<LineCase> {};

TEST_P(RegisterLine, YieldsItsLeadingNumber) {
    EXPECT_EQ(ParseRegisterLine(GetParam().line), GetParam().expected);
}

// Blanks, tabs, carriage returns, vertical tabs and form feeds may come first, but not a line
// feed. One sign may follow, with a digit directly after it, and reading stops at the first other
// character. A single 0 directly followed by x or X is refused as hexadecimal, whereas "00x10" and
// "0 x10" give 0. Values outside the range become the nearest limit, so 2147483648 gives
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegisterLine,
    testing::Values(
        LineCase{"PlainNumber", "4096", 4096},
        LineCase{"CommentAfterNumber", "4096 ; rated power", 4096},
        LineCase{"CarriageReturnLeftAtEnd", "1500\r", 1500},
        LineCase{"CarriageReturnBeforeNumber", "\r1500", 1500},
        LineCase{"LeadingBlanksAndTabs", " \t \t-25", -25},
        LineCase{"LeadingVerticalTabAndFormFeed", "\v\f7", 7},
        LineCase{"PlusSignAndLettersAfter", " +12ab", 12}, LineCase{"NegativeZero", "-0", 0},
        LineCase{"LeadingZeros", "007", 7}, LineCase{"LoneZero", "0", 0},
        LineCase{"ZeroThenSpacedX", "0 x10", 0}, LineCase{"TwoZerosThenX", "00x10", 0},
        LineCase{"NumberThenX", "10x", 10}, LineCase{"Int32Max", "2147483647", INT32_MAX_VALUE},
        LineCase{"Int32Min", "-2147483648", INT32_MIN_VALUE},
        LineCase{"JustAboveInt32Max", "2147483648", INT32_MAX_VALUE},
        LineCase{"JustBelowInt32Min", "-2147483649", INT32_MIN_VALUE},
        LineCase{"Above64Bits", "99999999999999999999999", INT32_MAX_VALUE},
        LineCase{"Below64Bits", "-99999999999999999999999", INT32_MIN_VALUE},
        LineCase{"EmptyLine", "", std::nullopt}, LineCase{"OnlyBlanks", "   ", std::nullopt},
        LineCase{"OnlyCarriageReturn", "\r", std::nullopt}, LineCase{"Word", "abc", std::nullopt},
        LineCase{"LonePlus", "+", std::nullopt}, LineCase{"LoneMinus", "-", std::nullopt},
        LineCase{"BlankAfterSign", "- 5", std::nullopt}, LineCase{"TwoSigns", "+-5", std::nullopt},
        LineCase{"Hexadecimal", "0x1000", std::nullopt},
        LineCase{"NegativeUpperCaseHexadecimal", "-0X10", std::nullopt},
        LineCase{"HexadecimalAfterBlanks", "  +0x1", std::nullopt},
        LineCase{"HexadecimalPrefixOnly", "0x", std::nullopt},
        LineCase{"NewLineIsNotLeadingWhiteSpace", "\n5", std::nullopt},
        LineCase{"NonAsciiByte", "\xB2", std::nullopt},
        LineCase{"ByteOrderMarkNotSkippedHere",
                 "\xEF\xBB\xBF"
                 "12",
                 std::nullopt}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// Three million nines overflow any built-in integer, so the parser has to saturate while it reads
// instead of converting first and checking later. The minus sign must select the lower limit.
TEST(RegisterLineMillionsOfDigits, ClampsWithoutOverflow) {
    const std::string digits(3'000'000, '9');
    EXPECT_EQ(ParseRegisterLine(digits), INT32_MAX_VALUE);
    EXPECT_EQ(ParseRegisterLine("-" + digits), INT32_MIN_VALUE);
}

// Clamping has to follow the value and not the number of digits: three million zeros and then 42
// are still 42.
TEST(RegisterLineMillionsOfDigits, LeadingZerosDoNotClamp) {
    EXPECT_EQ(ParseRegisterLine(std::string(3'000'000, '0') + "42"), 42);
}

// The expected text is what remains of the line, unchanged apart from the dropped mark.
struct ByteOrderMarkCase {
    std::string name;
    std::string firstLine;
    std::string expected;
};

void PrintTo(const ByteOrderMarkCase& row, std::ostream* out) {
    *out << row.name;
}

class ByteOrderMark : public testing::TestWithParam<ByteOrderMarkCase> {};

// The mark counts only as the complete three bytes at the very start. Two bytes of it, or a mark
// after a blank, stay in place, and of two marks the second remains.
TEST_P(ByteOrderMark, OnlyOneLeadingMarkIsDropped) {
    EXPECT_EQ(SkipUtf8ByteOrderMark(GetParam().firstLine), GetParam().expected);
}

// Literals are split after the mark because a hex escape takes every hex digit that follows, so
// "\xBF4096" would not be the byte BF and then 4096.
INSTANTIATE_TEST_SUITE_P(
    Lines, ByteOrderMark,
    testing::Values(ByteOrderMarkCase{"Leading",
                                      "\xEF\xBB\xBF"
                                      "4096",
                                      "4096"},
                    ByteOrderMarkCase{"Absent", "4096", "4096"},
                    ByteOrderMarkCase{"MarkOnly", "\xEF\xBB\xBF", ""},
                    ByteOrderMarkCase{"Empty", "", ""},
                    ByteOrderMarkCase{"Incomplete",
                                      "\xEF\xBB"
                                      "1",
                                      "\xEF\xBB"
                                      "1"},
                    ByteOrderMarkCase{"Twice", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
                    ByteOrderMarkCase{"AfterBlank", " \xEF\xBB\xBF", " \xEF\xBB\xBF"}),
    [](const testing::TestParamInfo<ByteOrderMarkCase>& info) { return info.param.name; });

// The mark has to go first: passed directly to ParseRegisterLine, this line would give nullopt.
TEST(ByteOrderMark, FirstLineWithMarkParses) {
    EXPECT_EQ(ParseRegisterLine(SkipUtf8ByteOrderMark("\xEF\xBB\xBF"
                                                      "4096 ; rated power")),
              4096);
}

} // namespace
