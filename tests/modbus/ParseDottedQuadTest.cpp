/*
 * Runs the dotted-quad parser over good and bad texts and checks both its result and the octets it
 * wrote. The output is filled with a marker beforehand, so a failing row also shows how far
 * parsing got. Arguments that point outside the text have a test of their own.
 */
#include "frames/ParseDottedQuad.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Octets = std::array<std::uint8_t, 4>;

// Marks octets the parser left untouched.
constexpr std::uint8_t UNTOUCHED = 0xAA;
constexpr Octets ALL_UNTOUCHED{UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};

// On failure expectedOctets still lists the groups stored before the fault: "1.2.3" fails but
// leaves 1, 2, 3 and one marker.
struct DottedQuadCase {
    std::string name;
    std::string text;
    int start;
    bool expectedResult;
    Octets expectedOctets;
};

void PrintTo(const DottedQuadCase& row, std::ostream* out) {
    *out << row.name;
}

class DottedQuad : public testing::TestWithParam<DottedQuadCase> {};

TEST_P(DottedQuad, StoresEachOctetAsItsGroupEnds) {
    Octets octets = ALL_UNTOUCHED;
    EXPECT_EQ(ParseDottedQuad(GetParam().text.c_str(), GetParam().start, octets),
              GetParam().expectedResult);
    EXPECT_EQ(octets, GetParam().expectedOctets);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DottedQuad,
    testing::Values(
        DottedQuadCase{"Plain", "192.168.1.20", 0, true, {192, 168, 1, 20}},
        DottedQuadCase{"Loopback", "127.0.0.1", 0, true, {127, 0, 0, 1}},
        DottedQuadCase{"FirstOctetZero", "0.1.2.3", 0, true, {0, 1, 2, 3}},
        DottedQuadCase{"AllMaximal", "255.255.255.255", 0, true, {255, 255, 255, 255}},
        DottedQuadCase{"LeadingZeros", "010.001.00.0", 0, true, {10, 1, 0, 0}},
        DottedQuadCase{"FromStartPosition", "ZRD350146127.0.0.3", 9, true, {127, 0, 0, 3}},
        DottedQuadCase{"FirstGroupAbove255", "256.1.1.1", 0, false, ALL_UNTOUCHED},
        DottedQuadCase{"LastGroupAbove255", "1.2.3.999", 0, false, {1, 2, 3, UNTOUCHED}},
        DottedQuadCase{"ThreeGroups", "1.2.3", 0, false, {1, 2, 3, UNTOUCHED}},
        DottedQuadCase{"TwoDotsInARow", "1..2.3", 0, false, {1, UNTOUCHED, UNTOUCHED, UNTOUCHED}},
        DottedQuadCase{"FiveGroups", "1.2.3.4.5", 0, false, {1, 2, 3, 4}},
        DottedQuadCase{"DotAfterFourthGroup", "1.2.3.4.", 0, false, {1, 2, 3, 4}},
        DottedQuadCase{"FourCharacterGroup", "1234.1.1.1", 0, false, ALL_UNTOUCHED},
        DottedQuadCase{"FourCharacterLastGroup", "1.2.3.0004", 0, false, {1, 2, 3, UNTOUCHED}},
        DottedQuadCase{"Empty", "", 0, false, ALL_UNTOUCHED},
        DottedQuadCase{"EmptyFromStartPosition", "1.2.3.4", 7, false, ALL_UNTOUCHED},
        DottedQuadCase{"DotAtStart", ".1.2.3", 0, false, ALL_UNTOUCHED},
        DottedQuadCase{"DotAtEnd", "1.2.3.", 0, false, {1, 2, 3, UNTOUCHED}},
        DottedQuadCase{"TrailingBlank", "1.2.3.4 ", 0, false, {1, 2, 3, UNTOUCHED}},
        DottedQuadCase{
            "CharacterBelowZero", "1.2/.3.4", 0, false, {1, UNTOUCHED, UNTOUCHED, UNTOUCHED}},
        // Characters above '9' count as their code minus '0'; two-character groups keep 8 bits.
        DottedQuadCase{"ColonCountsAsTen", "1:.2.3.:", 0, true, {20, 2, 3, 10}},
        DottedQuadCase{"TwoCharacterGroupWraps", "~~.1.1.1", 0, true, {90, 1, 1, 1}},
        DottedQuadCase{"HighBytesComparedUnsigned", "\xFF\xFF.1.1.1", 0, true, {229, 1, 1, 1}},
        DottedQuadCase{"ThreeHighBytesAbove255",
                       "1.\xFF\xFF\xFF.1.1",
                       0,
                       false,
                       {1, UNTOUCHED, UNTOUCHED, UNTOUCHED}}),
    [](const testing::TestParamInfo<DottedQuadCase>& info) { return info.param.name; });

TEST(DottedQuadArguments, StartOutsideTheTextFailsWithoutStoring) {
    // A valid quad lies past the terminator: a start beyond the text must not reach it.
    const char text[] = "1.2.3.4\0"
                        "5.6.7.8";
    // The first quad has seven characters, so index 7 is its terminator and index 8 is the '5' of
    // the second quad. Start 8 would therefore parse successfully if the length were not checked.
    // One array serves all three calls, since none may write.
    Octets octets = ALL_UNTOUCHED;
    EXPECT_FALSE(ParseDottedQuad(text, -1, octets));
    EXPECT_FALSE(ParseDottedQuad(text, 8, octets));
    EXPECT_FALSE(ParseDottedQuad(nullptr, 0, octets));
    EXPECT_EQ(octets, ALL_UNTOUCHED);
}

} // namespace
