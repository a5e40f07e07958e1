#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most PCS one simulated site holds.
inline constexpr std::size_t MAX_SITE_SIZE = 64;

struct AddressList {
    std::vector<std::uint32_t> addresses; // host order, in the order given
    std::string error;                    // empty when the text was understood
};

// "A[,B...]" where each item is a dotted IPv4 address or an inclusive range "FIRST-LAST" of two
// dotted addresses, e.g. "127.0.0.2,127.0.0.5-127.0.0.9". No address may come twice and the
// list holds at most MAX_SITE_SIZE addresses.
AddressList ParseAddressList(std::string_view text);
