#include "IdentityBook.h"

#include <algorithm>
#include <cstring>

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
    // A byte copy: g++ 12 at -O3 takes the element-wise form for an overflow and fails the build.
    std::memcpy(identity.data(), text.data(), length);
    return identity;
}
