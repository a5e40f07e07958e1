#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string_view>

using PcsIdentity = std::array<std::uint8_t, 6>;

// Which identity the PCS answers, chosen by the source address of the asking connection.
class IdentityBook {
public:
    explicit IdentityBook(std::string_view defaultText);
    void AddForSource(std::uint32_t sourceAddress, std::string_view text);
    const PcsIdentity& ForSource(std::uint32_t sourceAddress) const;

    // Padded with zero bytes or cut to the six identity bytes.
    static PcsIdentity FromText(std::string_view text);

private:
    PcsIdentity default_;
    std::map<std::uint32_t, PcsIdentity> bySource_;
};
