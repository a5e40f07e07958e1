// The four forms of an IPv4 address and the conversions between them.
#include "app/AddressForms.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* dotted;
    std::uint32_t controlValue;
    Octets octets;
};

class AddressForms : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressForms, EveryFormConvertsToEveryOther) {
    const AddressCase& address = GetParam();
    EXPECT_EQ(ControlValueFromOctets(address.octets), address.controlValue);
    EXPECT_EQ(OctetsFromControlValue(address.controlValue), address.octets);
    EXPECT_EQ(DottedText(address.octets), address.dotted);
    // The parse gives an optional, so a refused text fails the comparison too.
    EXPECT_EQ(ControlValueFromDottedText(address.dotted), address.controlValue);
    // Network order keeps the first field at the lowest address.
    const std::uint32_t networkOrder = NetworkOrderFromControlValue(address.controlValue);
    std::uint8_t inMemory[4];
    // Copying the bytes as they lie in memory makes the check hold on little-endian and big-endian
    // machines alike.
    std::memcpy(inMemory, &networkOrder, sizeof inMemory);
    EXPECT_EQ(Octets({inMemory[0], inMemory[1], inMemory[2], inMemory[3]}), address.octets);
    EXPECT_EQ(OctetsFromNetworkOrder(networkOrder), address.octets);
}

// The cases of all zeros and all 255 test the ends of the range but cannot show swapped bytes; the
// other three can.
INSTANTIATE_TEST_SUITE_P(
    Known, AddressForms,
    ::testing::Values(AddressCase{"192.168.1.10", 0xC0A8010A, {0xC0, 0xA8, 0x01, 0x0A}},
                      AddressCase{"192.168.1.11", 0xC0A8010B, {0xC0, 0xA8, 0x01, 0x0B}},
                      AddressCase{"0.0.0.0", 0x00000000, {0, 0, 0, 0}},
                      AddressCase{"255.255.255.255", 0xFFFFFFFF, {255, 255, 255, 255}},
                      AddressCase{"10.0.0.5", 0x0A000005, {10, 0, 0, 5}}));

TEST(DottedTextSetting, AnythingButFourGroupsOfZeroTo255IsRejected) {
    // Too few or too many groups, a value over 255, an empty group, spaces at either end, letters,
    // a sign, four digits, a trailing character and hex. A lenient number parser would let several
    // of these through.
    for (const char* text :
         {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.4 ", " 1.2.3.4", "a.b.c.d",
          "1.2.3.-4", "1234.1.1.1", "1.2.3.4x", "0x1.2.3.4"})
        EXPECT_FALSE(ControlValueFromDottedText(text).has_value()) << '"' << text << '"';
}

} // namespace
