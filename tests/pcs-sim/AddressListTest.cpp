#include "AddressList.h"

#include <gtest/gtest.h>

namespace {

struct ListCase {
    std::string name;
    std::string text;
    std::vector<std::uint32_t> addresses; // empty when refused
    std::string error;                    // part of the error text when refused
};

void PrintTo(const ListCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class AddressListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(AddressListTest, TextGivesTheAddressesInOrderOrTheReason) {
    const AddressList list = ParseAddressList(GetParam().text);
    EXPECT_EQ(list.addresses, GetParam().addresses);
    // An empty expected error needs an exact comparison, because find() with an empty string
    // succeeds on any text and would let an unexpected error pass.
    if (GetParam().error.empty()) {
        EXPECT_EQ(list.error, "");
    } else {
        EXPECT_NE(list.error.find(GetParam().error), std::string::npos) << list.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressListTest,
    ::testing::Values(
        ListCase{"One", "127.0.0.2", {0x7F000002}, ""},
        ListCase{"List", "127.0.0.3,127.0.0.2", {0x7F000003, 0x7F000002}, ""},
        ListCase{
            "Range", "127.0.0.254-127.0.1.1", {0x7F0000FE, 0x7F0000FF, 0x7F000100, 0x7F000101}, ""},
        ListCase{"RangeOfOne", "127.0.0.9-127.0.0.9", {0x7F000009}, ""},
        ListCase{"ListAndRange",
                 "127.0.0.9,127.0.0.2-127.0.0.3",
                 {0x7F000009, 0x7F000002, 0x7F000003},
                 ""},
        ListCase{"RangeBackwards", "127.0.0.9-127.0.0.2", {}, "ends before it starts"},
        ListCase{"ShortRangeEnd", "127.0.0.2-9", {}, "dotted IPv4"},
        ListCase{"EmptyItem", "127.0.0.2,,127.0.0.3", {}, "dotted IPv4"},
        ListCase{"TrailingComma", "127.0.0.2,", {}, "dotted IPv4"},
        ListCase{"Twice", "127.0.0.2,127.0.0.1-127.0.0.3", {}, "127.0.0.2 is named twice"},
        ListCase{"SixtyFour", "127.0.0.1-127.0.0.64",
                 [] {
                     std::vector<std::uint32_t> all;
                     for (std::uint32_t a = 0x7F000001; a <= 0x7F000040; ++a) {
                         all.push_back(a);
                     }
                     return all;
                 }(),
                 ""},
        ListCase{"SixtyFive", "127.0.0.1-127.0.0.65", {}, "at most 64"},
        ListCase{"SixtyFiveInPieces", "127.0.0.1-127.0.0.60,127.0.1.1-127.0.1.5", {}, "at most 64"},
        ListCase{"WholeAddressSpace", "0.0.0.0-255.255.255.255", {}, "at most 64"}),
    [](const auto& info) { return info.param.name; });

} // namespace
