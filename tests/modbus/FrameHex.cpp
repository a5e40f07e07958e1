/*
 * Converts between spaced hex text and bytes, so test tables can state frames readably and derive
 * test names from them.
 */
#include "FrameHex.h"

#include <sstream>

std::vector<std::uint8_t> BytesFromHex(const std::string& spacedHex) {
    std::istringstream stream(spacedHex);
    std::vector<std::uint8_t> bytes;
    unsigned byte = 0;
    // Reading ends at the first token that is not hex.
    while (stream >> std::hex >> byte) {
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    return bytes;
}

std::string HexName(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return "none";
    }
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string name;
    for (const std::uint8_t byte : bytes) {
        // High half first: 0x4D becomes "4D".
        name += DIGITS[byte >> 4];
        name += DIGITS[byte & 0x0F];
    }
    return name;
}
