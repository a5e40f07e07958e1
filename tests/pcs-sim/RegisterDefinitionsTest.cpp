/*
 * Tests the two parsers for register ranges, one for a whole file and one for the text of a
 * --register option. The file parser returns its ranges with an error text that is empty on
 * success, while the option parser returns an optional.
 */
#include "RegisterDefinitions.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Plain tuples of int can be compared with == and are printed as numbers when a check fails.
std::vector<std::tuple<int, int, int>> AsTuples(const std::vector<RegisterRange>& ranges) {
    std::vector<std::tuple<int, int, int>> tuples;
    for (const RegisterRange& range : ranges) {
        tuples.emplace_back(range.address, range.minimum, range.maximum);
    }
    return tuples;
}

// The literals join into one text. It mixes line ends, has a comment after a value and ends
// without a newline. The last line puts all three fields at the 16-bit limit and shows that
// minimum and maximum may be equal.
TEST(RegisterFileTest, ReadsLinesBetweenCommentsBlanksTabsAndCarriageReturns) {
    const RegisterFileContents contents = ParseRegisterFile("# rated values\n"
                                                            "4096 0 2000\r\n"
                                                            "\n"
                                                            "   \t\n"
                                                            "4097\t10\t20   # power limit\n"
                                                            "65535 65535 65535");
    EXPECT_EQ(contents.error, "");
    EXPECT_EQ(AsTuples(contents.ranges),
              (std::vector<std::tuple<int, int, int>>{
                  {4096, 0, 2000}, {4097, 10, 20}, {65535, 65535, 65535}}));
}

struct BadFileCase {
    std::string name;
    std::string text;
};

void PrintTo(const BadFileCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class RegisterFileRefusedTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(RegisterFileRefusedTest, NamesTheFirstBadLine) {
    const RegisterFileContents contents = ParseRegisterFile("4096 0 1\n" + GetParam().text);
    EXPECT_EQ(contents.error.rfind("line 2:", 0), 0U) << contents.error;
}

// Hex is refused although 0x1001 is 4097, and 65536 is one above the largest 16-bit value.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegisterFileRefusedTest,
    ::testing::Values(BadFileCase{"TwoFields", "4097 0"}, BadFileCase{"FourFields", "4097 0 1 2"},
                      BadFileCase{"Negative", "4097 -1 5"}, BadFileCase{"Hex", "0x1001 0 5"},
                      BadFileCase{"Beyond16Bits", "4097 0 65536"},
                      BadFileCase{"MinAboveMax", "4097 6 5"}, BadFileCase{"Words", "power 0 5"}),
    [](const auto& info) { return info.param.name; });

TEST(RegisterOptionTest, ReadsAddressMinimumMaximum) {
    const auto range = ParseRegisterOption("4096:0:65535");
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(AsTuples({*range}), (std::vector<std::tuple<int, int, int>>{{4096, 0, 65535}}));
    // All three fields are required: these texts have a field missing, an empty one in the middle,
    // and a colon too many at the end.
    EXPECT_FALSE(ParseRegisterOption("4096:0").has_value());
    EXPECT_FALSE(ParseRegisterOption("4096::5").has_value());
    EXPECT_FALSE(ParseRegisterOption("4096:0:5:").has_value());
}

} // namespace
