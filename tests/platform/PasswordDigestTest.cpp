// Key derivation against published known answers (RFC 7914, section 11).
#include "platform/PasswordDigest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Hex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // The high half of the byte comes first: 0xAC gives "a", then "c".
    for (const std::uint8_t byte : bytes)
        text += {kDigits[byte >> 4], kDigits[byte & 0x0F]};
    return text;
}

// `length` counts bytes, so 64 yields 128 hex digits. That is two SHA-256 outputs of 32 bytes,
// which makes the known answers cover the second output block too.
Bytes Derive(std::string_view secret, std::string_view salt, int iterations, int length) {
    return DerivePbkdf2Sha256(
        secret, std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()),
        iterations, length);
}

TEST(Pbkdf2Sha256, MatchesTheKnownAnswers) {
    EXPECT_EQ(Hex(Derive("passwd", "salt", 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(Hex(Derive("Password", "NaCl", 80000, 64)),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// PBKDF2 does not mix the requested length into the key. The 40 bytes need two blocks, 32 + 8,
// while the 7 are cut from the first.
TEST(Pbkdf2Sha256, AShorterKeyIsThePrefixOfALongerOne) {
    const Bytes longer = Derive("Kq7!mZ2xR", "0123456789abcdef", 3, 40);
    const Bytes shorter = Derive("Kq7!mZ2xR", "0123456789abcdef", 3, 7);
    EXPECT_EQ(Bytes(longer.begin(), longer.begin() + 7), shorter);
}

} // namespace
