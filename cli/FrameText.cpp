/*
 * Writes a direction sign, then each byte as a space and two hexadecimal digits, so 0x5d becomes "
 * 5d".
 */
#include "cli/FrameText.h"

std::string FrameText(FrameDirection direction, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = direction == FrameDirection::Sent ? ">" : "<";
    for (const std::uint8_t byte : bytes) {
        text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}
