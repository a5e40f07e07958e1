#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// IPv4 addresses are kept as host-order numbers; 127.0.0.1 is 0x7F000001.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);
std::string FormatIpv4(std::uint32_t address);
bool IsLoopback(std::uint32_t address);
