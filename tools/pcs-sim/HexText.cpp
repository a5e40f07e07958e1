/*
 * Converts between bytes and hex text; parsing is all or nothing, so one bad character discards
 * the bytes read before it.
 */
#include "HexText.h"

namespace {

std::optional<std::uint8_t> NibbleValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return static_cast<std::uint8_t>(digit - '0');
    }
    if (digit >= 'a' && digit <= 'f') {
        return static_cast<std::uint8_t>(digit - 'a' + 10);
    }
    if (digit >= 'A' && digit <= 'F') {
        return static_cast<std::uint8_t>(digit - 'A' + 10);
    }
    return std::nullopt;
}

} // namespace

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(DIGITS[byte >> 4]);
        text.push_back(DIGITS[byte & 0x0F]);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text) {
    // Refusing odd lengths here lets the loop read text[i + 1] without a bounds check. Empty text
    // passes and gives an empty vector, not a failure.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = NibbleValue(text[i]);
        const auto low = NibbleValue(text[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        // The first digit is the high half: "7f" gives 7 << 4 | 15 = 127.
        bytes.push_back(static_cast<std::uint8_t>((*high << 4) | *low));
    }
    return bytes;
}
