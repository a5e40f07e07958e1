// IPv4 addresses as the command line takes and prints them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Four decimal groups of 0-255 and nothing else; network order.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);
std::string FormatIpv4(std::uint32_t networkOrder);
