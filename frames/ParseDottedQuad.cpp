#include "frames/ParseDottedQuad.h"

#include <cstring>
#include <optional>

namespace {

constexpr std::size_t MAX_GROUP_LENGTH = 3;
constexpr unsigned MAX_OCTET = 255;

using Group = std::array<unsigned, MAX_GROUP_LENGTH>;

std::optional<std::uint8_t> GroupValue(const Group& digits, std::size_t length) {
    switch (length) {
    case 1:
        return static_cast<std::uint8_t>(digits[0]);
    case 2:
        return static_cast<std::uint8_t>((10 * digits[0] + digits[1]) & 0xFFu);
    default: {
        const unsigned value = 100 * digits[0] + 10 * digits[1] + digits[2];
        if (value > MAX_OCTET) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(value);
    }
    }
}

// Reads one group and leaves `cursor` on the dot or terminator that ends it. The first
// character is always taken as part of the group, so an empty group fails on the dot or
// terminator being below '0'.
std::optional<std::uint8_t> ReadGroup(const unsigned char*& cursor) {
    Group digits{};
    std::size_t length = 0;
    do {
        const unsigned char c = *cursor++;
        if (c < '0' || length == MAX_GROUP_LENGTH) {
            return std::nullopt;
        }
        digits[length++] = c - unsigned{'0'};
    } while (*cursor != '.' && *cursor != '\0');
    return GroupValue(digits, length);
}

} // namespace

bool ParseDottedQuad(const char* text, int start, std::array<std::uint8_t, 4>& octets) {
    if (text == nullptr || start < 0 || static_cast<std::size_t>(start) > std::strlen(text)) {
        return false;
    }
    const auto* cursor = reinterpret_cast<const unsigned char*>(text) + start;
    for (std::size_t octetIndex = 0; octetIndex < octets.size(); ++octetIndex) {
        const std::optional<std::uint8_t> value = ReadGroup(cursor);
        if (!value) {
            return false;
        }
        octets[octetIndex] = *value;
        if (*cursor == '\0') {
            return octetIndex + 1 == octets.size();
        }
        ++cursor; // step over the dot
    }
    // A dot followed the fourth group: a fifth group is never read.
    return false;
}
