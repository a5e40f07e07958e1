/*
 * Turns a typed list of addresses, ranges and blocks into single IPv4 addresses, in the order
 * typed and without repeats. Each entry is read into a span of first and last address, which
 * ParseSiteAddresses then expands. The first unreadable entry ends the parse, and the result
 * carries its text and no addresses. Addresses are plain numbers with the first octet highest, not
 * in network order.
 */
#include "session/SiteAddressText.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

// Bounds one entry, not the whole text.
constexpr std::uint64_t kMostAddressesAnEntry = 1024;
constexpr std::string_view kSeparators = ", \t\r\n";

std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t most) {
    // Three digits at most keep the value far from overflow. Leading zeros are allowed and read as
    // decimal: "010" is 10.
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value <= most ? std::optional(value) : std::nullopt;
}

std::optional<std::uint32_t> ParseAddress(std::string_view text) {
    std::uint32_t address = 0;
    for (int group = 0; group < 4; ++group) {
        // The last group takes all the text left, so a fifth one fails: "1.2.3.4.5" leaves "4.5",
        // and its dot is no digit.
        const std::size_t dot = group < 3 ? text.find('.') : text.size();
        const auto octet =
            dot == std::string_view::npos ? std::nullopt : ParseNumber(text.substr(0, dot), 255);
        if (!octet) {
            return std::nullopt;
        }
        address = address << 8 | *octet;
        text.remove_prefix(group < 3 ? dot + 1 : dot);
    }
    return address;
}

struct Span {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

// The end of a range is a whole address or the last octet alone.
std::optional<Span> ParseRange(std::string_view from, std::string_view to) {
    const auto first = ParseAddress(from);
    auto last = ParseAddress(to);
    if (first && !last && to.find('.') == std::string_view::npos) {
        if (const auto octet = ParseNumber(to, 255)) {
            last = (*first & 0xFFFFFF00u) | *octet;
        }
    }
    // The order test comes before the subtraction, which would wrap if the end lay below the
    // start. A difference of 1023 is the largest allowed, as both ends count.
    if (!first || !last || *last < *first || *last - *first >= kMostAddressesAnEntry) {
        return std::nullopt;
    }
    return Span{*first, *last};
}

std::optional<Span> ParseBlock(std::string_view base, std::string_view prefixText) {
    const auto address = ParseAddress(base);
    const auto prefix = ParseNumber(prefixText, 32);
    // /22 is the widest block taken, with 2^10 = 1024 addresses. The shift is made in 64 bits
    // because /0 shifts by 32.
    if (!address || !prefix || (std::uint64_t{1} << (32 - *prefix)) > kMostAddressesAnEntry) {
        return std::nullopt;
    }
    const std::uint64_t size = std::uint64_t{1} << (32 - *prefix);
    const std::uint64_t network = *address & ~(size - 1);
    // A /31 or /32 has no network or broadcast address to leave out.
    const std::uint64_t inner = size > 2 ? 1 : 0;
    return Span{network + inner, network + size - 1 - inner};
}

std::optional<Span> ParseEntry(std::string_view entry) {
    // The dash is looked for first, so an entry with both signs is read as a range and fails on
    // the slash.
    if (const std::size_t dash = entry.find('-'); dash != std::string_view::npos) {
        return ParseRange(entry.substr(0, dash), entry.substr(dash + 1));
    }
    if (const std::size_t slash = entry.find('/'); slash != std::string_view::npos) {
        return ParseBlock(entry.substr(0, slash), entry.substr(slash + 1));
    }
    const auto address = ParseAddress(entry);
    return address ? std::optional(Span{*address, *address}) : std::nullopt;
}

} // namespace

SiteAddressParse ParseSiteAddresses(std::string_view text) {
    SiteAddressParse parse;
    std::unordered_set<std::uint32_t> seen;
    // Text that is empty or all separators skips the loop and gives no addresses and no bad entry.
    std::size_t start = text.find_first_not_of(kSeparators);
    while (start != std::string_view::npos) {
        // The search gives npos for an entry that runs to the end of the text; the minimum makes
        // that the text's length.
        const std::size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        const auto span = ParseEntry(entry);
        if (!span) {
            return SiteAddressParse{{}, std::string(entry)};
        }
        for (std::uint64_t address = span->first; address <= span->last; ++address) {
            if (seen.insert(static_cast<std::uint32_t>(address)).second) {
                parse.addresses.push_back(static_cast<std::uint32_t>(address));
            }
        }
        start = text.find_first_not_of(kSeparators, end);
    }
    return parse;
}
