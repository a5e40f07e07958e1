/*
 * Cuts a comma-separated text into items and expands each into single addresses, appended to one
 * shared vector. Because AddItem sees what earlier items added, duplicates and the size limit are
 * checked across the whole text. The first error ends the parse and empties the list.
 */
#include "AddressList.h"

#include "Ipv4Text.h"

#include <algorithm>

namespace {

// Adds FIRST-LAST or a single address; returns an error text, empty when fine.
std::string AddItem(std::string_view item, std::vector<std::uint32_t>& addresses) {
    const std::size_t dash = item.find('-');
    const auto first = ParseIpv4(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : ParseIpv4(item.substr(dash + 1));
    if (!first || !last) {
        return "expected dotted IPv4 addresses or ranges FIRST-LAST, separated by commas";
    }
    if (*first > *last) {
        return "range " + std::string(item) + " ends before it starts";
    }
    // The difference is the item's count less one. With 60 addresses held, 4 are free: a range of
    // 4 gives 3 and passes, a range of 5 gives 4 and is refused before the loop starts.
    if (*last - *first >= MAX_SITE_SIZE - addresses.size()) {
        return "a site holds at most " + std::to_string(MAX_SITE_SIZE) + " PCS";
    }
    for (std::uint64_t address = *first; address <= *last; ++address) {
        const auto value = static_cast<std::uint32_t>(address);
        if (std::find(addresses.begin(), addresses.end(), value) != addresses.end()) {
            return FormatIpv4(value) + " is named twice";
        }
        addresses.push_back(value);
    }
    return {};
}

} // namespace

AddressList ParseAddressList(std::string_view text) {
    AddressList list;
    while (true) {
        const std::size_t comma = text.find(',');
        list.error = AddItem(text.substr(0, comma), list.addresses);
        if (!list.error.empty()) {
            list.addresses.clear();
            return list;
        }
        if (comma == std::string_view::npos) {
            return list;
        }
        text.remove_prefix(comma + 1);
    }
}
