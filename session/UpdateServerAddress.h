// Where the update server listens for a PCS. It starts on the address the engineer gave, else
// on the first of this PC's addresses, and moves to the adapter where the PCS answered when
// that was not the first position the search tried. The update and `kestrel-cli check` both
// place it by these rules.
#pragma once

#include "platform/LocalAddresses.h"

#include <cstdint>
#include <optional>

// Network order; none when no address was given and this PC has none.
std::optional<std::uint32_t> UpdateServerStart(std::optional<std::uint32_t> given,
                                               const std::optional<LocalAddressList>& locals);
// Network order: the server for a PCS whose search ended at `adapter`, at `position`.
std::uint32_t UpdateServerAddress(std::uint32_t start, std::uint32_t adapter, int position);
