#pragma once

#include <array>
#include <cstdint>

// Reads the zero-terminated `text` from position `start` as an IPv4 dotted quad.
// Each octet is stored as soon as its group ends, so a failing parse keeps the octets
// read before the failure and leaves the others unchanged. Any character at or above '0'
// counts as a digit worth its code minus '0'; a two-character group keeps only 8 bits,
// a three-character group above 255 fails. Returns true only for exactly four groups.
bool ParseDottedQuad(const char* text, int start, std::array<std::uint8_t, 4>& octets);
