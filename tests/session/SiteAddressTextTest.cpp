/*
 * Puts typed text through ParseSiteAddresses, with one parameterised test fed by two tables of
 * rows. Each row gives both the addresses and the bad entry it expects, and both are compared: a
 * row that is understood expects an empty bad entry, and one that is not expects no addresses at
 * all. A new case needs only a new row in the table it belongs to.
 */
#include "session/SiteAddressText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Addresses written out as host-order numbers so each row reads as what the engineer typed.
constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a << 24 | b << 16 | c << 8 | d;
}

std::vector<std::uint32_t> Run(std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> run;
    for (std::uint32_t address = first; address <= last; ++address) {
        run.push_back(address);
    }
    return run;
}

// The order of `addresses` counts, since the vectors are compared element by element.
struct SiteTextCase {
    std::string name;
    std::string text;
    std::vector<std::uint32_t> addresses;
    std::string badEntry;
};

// GoogleTest finds this by its name and argument type, and shows the row's name in messages
// instead of the bytes of the struct.
void PrintTo(const SiteTextCase& row, std::ostream* out) {
    *out << row.name;
}

class SiteText : public testing::TestWithParam<SiteTextCase> {};

TEST_P(SiteText, ReadsEveryEntryOrNamesTheBadOne) {
    const SiteAddressParse parse = ParseSiteAddresses(GetParam().text);
    EXPECT_EQ(parse.addresses, GetParam().addresses);
    EXPECT_EQ(parse.badEntry, GetParam().badEntry);
}

// GoogleTest builds the test's name from this, so row names must be unique within their table and
// hold no spaces or punctuation.
std::string RowName(const testing::TestParamInfo<SiteTextCase>& info) {
    return info.param.name;
}

const std::uint32_t kA31 = Ip(127, 0, 0, 31);
const std::uint32_t kA42 = Ip(127, 0, 0, 42);

INSTANTIATE_TEST_SUITE_P(
    Understood, SiteText,
    testing::Values(
        SiteTextCase{"Empty", "", {}, ""}, SiteTextCase{"OnlySeparators", " ,\t\r\n", {}, ""},
        SiteTextCase{"OneAddress", "127.0.0.31", {kA31}, ""},
        SiteTextCase{"LeadingZeros", "127.000.0.031", {kA31}, ""},
        SiteTextCase{"RangeOfWholeAddresses", "127.0.0.31-127.0.0.42", Run(kA31, kA42), ""},
        SiteTextCase{"RangeToLastOctet", "127.0.0.31-42", Run(kA31, kA42), ""},
        SiteTextCase{"RangeOfOne", "127.0.0.31-31", {kA31}, ""},
        SiteTextCase{"RangeOverAnOctet", "10.0.0.254-10.0.1.1",
                     Run(Ip(10, 0, 0, 254), Ip(10, 0, 1, 1)), ""},
        SiteTextCase{"RangeOf1024", "10.0.0.0-10.0.3.255", Run(Ip(10, 0, 0, 0), Ip(10, 0, 3, 255)),
                     ""},
        SiteTextCase{"BlockLeavesOutNetworkAndBroadcast", "10.1.2.0/28",
                     Run(Ip(10, 1, 2, 1), Ip(10, 1, 2, 14)), ""},
        SiteTextCase{"BlockFromAnyAddressInIt", "127.0.0.77/24",
                     Run(Ip(127, 0, 0, 1), Ip(127, 0, 0, 254)), ""},
        SiteTextCase{"BlockOf1024", "10.0.0.0/22", Run(Ip(10, 0, 0, 1), Ip(10, 0, 3, 254)), ""},
        SiteTextCase{"BlockOfFourKeepsTwo", "10.0.0.4/30", {Ip(10, 0, 0, 5), Ip(10, 0, 0, 6)}, ""},
        SiteTextCase{"BlockOfTwoKeepsBoth", "10.0.0.4/31", {Ip(10, 0, 0, 4), Ip(10, 0, 0, 5)}, ""},
        SiteTextCase{"BlockOfOne", "10.0.0.4/32", {Ip(10, 0, 0, 4)}, ""},
        SiteTextCase{"SeparatorsMixed", "127.0.0.1,127.0.0.2 127.0.0.3\t127.0.0.4\n127.0.0.5",
                     Run(Ip(127, 0, 0, 1), Ip(127, 0, 0, 5)), ""},
        SiteTextCase{"SpreadsheetColumn",
                     "127.0.0.9\r\n127.0.0.8\r\n127.0.0.7\r\n",
                     {Ip(127, 0, 0, 9), Ip(127, 0, 0, 8), Ip(127, 0, 0, 7)},
                     ""},
        SiteTextCase{"SpreadsheetRow",
                     "127.0.0.9\t127.0.0.8\t\t127.0.0.7\t",
                     {Ip(127, 0, 0, 9), Ip(127, 0, 0, 8), Ip(127, 0, 0, 7)},
                     ""},
        SiteTextCase{"OrderKeptDuplicatesOnce",
                     "127.0.0.42, 127.0.0.40-42, 127.0.0.31,127.0.0.42",
                     {kA42, Ip(127, 0, 0, 40), Ip(127, 0, 0, 41), kA31},
                     ""}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    NotUnderstood, SiteText,
    testing::Values(
        SiteTextCase{"ThreeGroups", "127.0.0", {}, "127.0.0"},
        SiteTextCase{"FiveGroups", "127.0.0.1.5", {}, "127.0.0.1.5"},
        SiteTextCase{"OctetAbove255", "127.0.0.256", {}, "127.0.0.256"},
        SiteTextCase{"FourDigitOctet", "127.0.0.0031", {}, "127.0.0.0031"},
        SiteTextCase{"Letters", "pcs-7", {}, "pcs-7"},
        SiteTextCase{"SignedOctet", "127.0.0.+1", {}, "127.0.0.+1"},
        SiteTextCase{"EmptyOctet", "127..0.1", {}, "127..0.1"},
        SiteTextCase{"TrailingDot", "127.0.0.1.", {}, "127.0.0.1."},
        SiteTextCase{
            "BadEntryAmongGoodAddsNothing", "127.0.0.1, 127.0.0.x, 127.0.0.3", {}, "127.0.0.x"},
        SiteTextCase{"FirstBadEntryNamed", "127.0.0.1 1.2.3 4.5.6", {}, "1.2.3"},
        SiteTextCase{"RangeBackwards", "127.0.0.42-31", {}, "127.0.0.42-31"},
        SiteTextCase{"RangeWithoutEnd", "127.0.0.31-", {}, "127.0.0.31-"},
        SiteTextCase{"RangeEndAbove255", "127.0.0.31-256", {}, "127.0.0.31-256"},
        SiteTextCase{"RangeOf1025", "10.0.0.0-10.0.4.0", {}, "10.0.0.0-10.0.4.0"},
        SiteTextCase{"RangeOfThree", "10.0.0.1-2-3", {}, "10.0.0.1-2-3"},
        SiteTextCase{"SpacedDashIsNotARange", "127.0.0.31 - 42", {}, "-"},
        SiteTextCase{"BlockOf2048", "10.0.0.0/21", {}, "10.0.0.0/21"},
        SiteTextCase{"BlockPrefixAbove32", "10.0.0.0/33", {}, "10.0.0.0/33"},
        SiteTextCase{"BlockWithoutPrefix", "10.0.0.0/", {}, "10.0.0.0/"},
        SiteTextCase{"BlockWithMask", "10.0.0.0/255.255.255.0", {}, "10.0.0.0/255.255.255.0"},
        SiteTextCase{"Semicolon", "127.0.0.1;127.0.0.2", {}, "127.0.0.1;127.0.0.2"}),
    RowName);

} // namespace
