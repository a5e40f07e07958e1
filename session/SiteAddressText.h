// The addresses an engineer types or pastes for a site: single addresses, ranges and blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SiteAddressParse {
    std::vector<std::uint32_t> addresses; // host order, as given, each once
    std::string badEntry;                 // empty when all understood
};

// Entries are separated by commas, spaces, tabs or line ends, so a column pasted from a
// spreadsheet reads as it is. An entry is an address (127.0.0.31), a range of at most 1024
// addresses (127.0.0.31-127.0.0.42 or 127.0.0.31-42) or a block of at most 1024
// (10.1.2.0/28); a block wider than two addresses leaves out its network and broadcast
// addresses, as no PCS holds them. Any entry not understood: no addresses, badEntry names it.
SiteAddressParse ParseSiteAddresses(std::string_view text);
