#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct AccessVerdict {
    bool codeMatches = false;
    std::string addressText; // the bytes after the code, as received
    std::optional<std::uint32_t> address;

    bool Accepted() const { return codeMatches && address.has_value(); }
};

// An access message is a 9-byte access code followed at once by the dotted IPv4 text of the
// update server (7 to 15 characters). Without an expected code nothing matches.
AccessVerdict JudgeAccessMessage(std::span<const std::uint8_t> message,
                                 const std::optional<std::string>& expectedCode);
