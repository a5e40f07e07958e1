/*
 * Chooses addresses only, opening no socket and keeping no state.
 */
#include "session/UpdateServerAddress.h"

std::optional<std::uint32_t> UpdateServerStart(std::optional<std::uint32_t> given,
                                               const std::optional<LocalAddressList>& locals) {
    if (given)
        return given;
    // The list may be absent or empty; front() needs at least one entry.
    if (locals && !locals->empty())
        return locals->front();
    return std::nullopt;
}

std::uint32_t UpdateServerAddress(std::uint32_t start, std::uint32_t adapter, int position) {
    return position == 0 ? start : adapter;
}
