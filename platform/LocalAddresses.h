// This PC's own IPv4 addresses, in network order: the interfaces that are up in the
// kernel's order, those with a carrier first, loopback last. KESTREL_LOCAL_ADDRESSES
// (comma-separated dotted quads, blanks around them allowed) replaces the list; none when
// no list can be obtained at all, and a malformed override says why on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using LocalAddressList = std::vector<std::uint32_t>;

std::optional<LocalAddressList> LocalIPv4Addresses();

// The override's text as a list; none when any entry is not a dotted quad, with the reason
// in `problem`.
std::optional<LocalAddressList> ParseLocalAddressList(std::string_view text,
                                                      std::string* problem = nullptr);
