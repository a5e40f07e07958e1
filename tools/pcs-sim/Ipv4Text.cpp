/*
 * Converts IPv4 addresses between dotted text and numbers, with the first octet in the highest
 * byte.
 */
#include "Ipv4Text.h"

#include "DecimalText.h"

namespace {

constexpr int OCTET_COUNT = 4;
constexpr std::size_t MAX_OCTET_DIGITS = 3;

} // namespace

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
    std::uint32_t address = 0;
    for (int octet = 0; octet < OCTET_COUNT; ++octet) {
        const std::size_t dot = text.find('.');
        const bool last = octet == OCTET_COUNT - 1;
        // A dot must follow the first three octets and not the fourth: "1.2.3" fails at its third
        // octet, "1.2.3.4.5" at its fourth.
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::string_view digits = text.substr(0, dot);
        const auto value = ParseDecimal(digits, 255);
        if (!value || digits.size() > MAX_OCTET_DIGITS) {
            return std::nullopt;
        }
        address = (address << 8) | static_cast<std::uint32_t>(*value);
        text = last ? std::string_view{} : text.substr(dot + 1);
    }
    return address;
}

std::string FormatIpv4(std::uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

bool IsLoopback(std::uint32_t address) {
    return (address >> 24) == 127;
}
