#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Turns "00 06 01" into its bytes; lets test tables show frames as they look on the wire.
std::vector<std::uint8_t> BytesFromHex(const std::string& spacedHex);

// Upper-case hex without spaces, "none" when empty; usable as a test row name.
std::string HexName(std::span<const std::uint8_t> bytes);
