// This PC's own IPv4 addresses, in network order: the interfaces that are up in the
// kernel's order, loopback last. KESTREL_LOCAL_ADDRESSES (comma-separated dotted
// quads) replaces the list; empty when no list can be obtained at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

using LocalAddressList = std::vector<std::uint32_t>;

std::optional<LocalAddressList> LocalIPv4Addresses();

// The override's text as a list; empty when any entry is not a dotted quad.
std::optional<LocalAddressList> ParseLocalAddressList(std::string_view text);
