/*
 * Unwraps the result of ParseHex, giving callers plain bytes or an exception.
 */
#include "HexBytes.h"

#include "HexText.h"

#include <stdexcept>

std::vector<std::uint8_t> HexBytes(const std::string& hex) {
    auto bytes = ParseHex(hex);
    if (!bytes) {
        throw std::invalid_argument("not hex: " + hex);
    }
    return *bytes;
}
