#include "IdentityBook.h"

#include <algorithm>

IdentityBook::IdentityBook(std::string_view defaultText) : default_(FromText(defaultText)) {}

void IdentityBook::AddForSource(std::uint32_t sourceAddress, std::string_view text) {
    bySource_[sourceAddress] = FromText(text);
}

const PcsIdentity& IdentityBook::ForSource(std::uint32_t sourceAddress) const {
    const auto found = bySource_.find(sourceAddress);
    return found == bySource_.end() ? default_ : found->second;
}

PcsIdentity IdentityBook::FromText(std::string_view text) {
    PcsIdentity identity{};
    const std::size_t length = std::min(text.size(), identity.size());
    std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length),
                   identity.begin(), [](char c) { return static_cast<std::uint8_t>(c); });
    return identity;
}
