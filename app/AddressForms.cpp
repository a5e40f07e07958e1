/*
 * Converts an IPv4 address between its forms, with the four octets as the middle step. The
 * functions share no state. Control values are built and split by shifts, while network order is
 * copied byte by byte as it lies in memory, so the results hold on machines of either byte order.
 */
#include "app/AddressForms.h"

#include <charconv>
#include <cstring>

std::uint32_t ControlValueFromOctets(const Octets& octets) {
    return (std::uint32_t{octets[0]} << 24) | (std::uint32_t{octets[1]} << 16) |
           (std::uint32_t{octets[2]} << 8) | std::uint32_t{octets[3]};
}

Octets OctetsFromControlValue(std::uint32_t controlValue) {
    return {static_cast<std::uint8_t>(controlValue >> 24),
            static_cast<std::uint8_t>((controlValue >> 16) & 0xFF),
            static_cast<std::uint8_t>((controlValue >> 8) & 0xFF),
            static_cast<std::uint8_t>(controlValue & 0xFF)};
}

std::uint32_t NetworkOrderFromControlValue(std::uint32_t controlValue) {
    const Octets octets = OctetsFromControlValue(controlValue);
    std::uint32_t networkOrder = 0;
    // Control value 0xC0A8010A lies in memory as C0 A8 01 0A, which a little-endian machine reads
    // as 0x0A01A8C0.
    std::memcpy(&networkOrder, octets.data(), octets.size());
    return networkOrder;
}

Octets OctetsFromNetworkOrder(std::uint32_t networkOrder) {
    Octets octets{};
    std::memcpy(octets.data(), &networkOrder, octets.size());
    return octets;
}

std::string DottedText(const Octets& octets) {
    return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' +
           std::to_string(octets[2]) + '.' + std::to_string(octets[3]);
}

std::optional<std::uint32_t> ControlValueFromDottedText(std::string_view text) {
    Octets octets{};
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t index = 0; index < octets.size(); ++index) {
        // A dot is needed before each group but the first; the end is tested before the character
        // is read.
        if (index > 0 && (position == end || *position++ != '.'))
            return std::nullopt;
        unsigned value = 0;
        const auto [next, error] = std::from_chars(position, end, value);
        // The digit limit refuses "0001", whose value would fit; the value limit refuses "256".
        if (error != std::errc() || next == position || next - position > 3 || value > 255)
            return std::nullopt;
        octets[index] = static_cast<std::uint8_t>(value);
        position = next;
    }
    // Text after the fourth group, as in "1.2.3.4.5", refuses the whole address.
    if (position != end)
        return std::nullopt;
    return ControlValueFromOctets(octets);
}
