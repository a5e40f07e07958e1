/*
 * Checks that an access message is a nine-byte code followed directly by the address text, without
 * separator, terminator or padding. Well-formed input is compared byte for byte or by size, while
 * malformed input runs as table rows through one parameterised test that expects an exception.
 */
#include "frames/AccessMessage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

constexpr std::string_view ACCESS_CODE = "350146123";

TEST(AccessMessage, IsCodeFollowedAtOnceByAddressText) {
    const std::string message = BuildAccessMessage(ACCESS_CODE, "127.0.0.1");
    EXPECT_EQ(message, "350146123127.0.0.1"s);
    EXPECT_EQ(message.size(), 18u);
}

TEST(AccessMessage, KeepsEveryCodeByteAsItIs) {
    // The s suffix keeps the leading zero byte, and the literal is split because \xFF would
    // otherwise swallow the hex digits A to F.
    const std::string code = "\0\xFF"
                             "ABCDEFG"s;
    EXPECT_EQ(BuildAccessMessage(code, "127.1.2.3"), code + "127.1.2.3");
}

TEST(AccessMessage, LongestAddressTextMakes24Bytes) {
    // Nine code bytes plus fifteen address characters.
    EXPECT_EQ(BuildAccessMessage(ACCESS_CODE, "127.255.255.255").size(), 24u);
}

TEST(AccessMessage, ShorterAddressAfterLongerLeavesNoStaleBytes) {
    ASSERT_EQ(BuildAccessMessage(ACCESS_CODE, "127.100.200.250").size(), 24u);
    EXPECT_EQ(BuildAccessMessage(ACCESS_CODE, "127.0.0.1"), "350146123127.0.0.1"s);
}

struct MalformedCase {
    std::string name;
    std::string accessCode;
    std::string addressText;
};

void PrintTo(const MalformedCase& row, std::ostream* out) {
    *out << row.name;
}

class MalformedAccessMessage : public testing::TestWithParam<MalformedCase> {};

// The address row has sixteen characters, one more than the longest dotted quad.
TEST_P(MalformedAccessMessage, IsNeverBuilt) {
    EXPECT_THROW(BuildAccessMessage(GetParam().accessCode, GetParam().addressText),
                 std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Preconditions, MalformedAccessMessage,
    testing::Values(MalformedCase{"CodeOneByteShort", "35014612", "127.0.0.1"},
                    MalformedCase{"CodeOneByteLong", "3501461234", "127.0.0.1"},
                    MalformedCase{"EmptyCode", "", "127.0.0.1"},
                    MalformedCase{"AddressTextOneByteLong", "350146123", "127.100.200.2500"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

} // namespace
