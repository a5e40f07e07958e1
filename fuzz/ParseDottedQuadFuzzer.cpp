#include "FuzzRequire.h"
#include "frames/ParseDottedQuad.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Octets = std::array<std::uint8_t, 4>;

constexpr std::size_t MAX_GROUP_LENGTH = 3;
constexpr unsigned MAX_OCTET = 255;

// The text plus its terminator in a buffer of exactly that size, so AddressSanitizer reports
// any read past the terminator.
std::vector<char> TerminatedCopy(const std::uint8_t* bytes, std::size_t length) {
    std::vector<char> text(length + 1, '\0');
    std::copy_n(bytes, length, text.begin());
    return text;
}

// Whatever odd characters a successful parse accepted, the octets it stored must survive
// being written out as plain decimal and read back.
void CheckRoundTrip(const Octets& octets) {
    char formatted[sizeof "255.255.255.255"];
    std::snprintf(formatted, sizeof formatted, "%u.%u.%u.%u", unsigned{octets[0]},
                  unsigned{octets[1]}, unsigned{octets[2]}, unsigned{octets[3]});
    Octets reparsed{};
    FuzzRequire(ParseDottedQuad(formatted, 0, reparsed), "formatted octets parse again");
    FuzzRequire(reparsed == octets, "formatted octets parse back to the same octets");
}

// The usual reading of text made only of digits and dots: four groups of one to three
// digits, each at most 255.
std::optional<Octets> DecimalReading(std::string_view text) {
    Octets octets{};
    std::size_t count = 0;
    for (;;) {
        const std::size_t dot = text.find('.');
        const std::string_view group = text.substr(0, dot);
        const char* groupEnd = group.data() + group.size();
        unsigned value = 0;
        if (count == octets.size() || group.empty() || group.size() > MAX_GROUP_LENGTH ||
            std::from_chars(group.data(), groupEnd, value).ptr != groupEnd || value > MAX_OCTET) {
            return std::nullopt;
        }
        octets[count++] = static_cast<std::uint8_t>(value);
        if (dot == std::string_view::npos) {
            return count == octets.size() ? std::optional(octets) : std::nullopt;
        }
        text.remove_prefix(dot + 1);
    }
}

void CheckPlainDecimalText(const char* text, int start, bool parsed, const Octets& octets) {
    if (static_cast<std::size_t>(start) > std::strlen(text)) {
        return;
    }
    const std::string_view rest(text + start);
    if (rest.find_first_not_of("0123456789.") != std::string_view::npos) {
        return;
    }
    const std::optional<Octets> expected = DecimalReading(rest);
    FuzzRequire(parsed == expected.has_value(), "digits and dots parse as the usual reading does");
    FuzzRequire(!parsed || octets == *expected, "digits and dots give the usual octets");
}

} // namespace

// The first byte picks the start position, up to one past the terminator; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t textLength = size - 1;
    const std::vector<char> text = TerminatedCopy(data + 1, textLength);
    const int start = static_cast<int>(data[0] % (textLength + 2));
    Octets octets{};
    const bool parsed = ParseDottedQuad(text.data(), start, octets);
    CheckPlainDecimalText(text.data(), start, parsed, octets);
    if (parsed) {
        CheckRoundTrip(octets);
    }
    return 0;
}
