#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Lowercase hex without separators.
std::string ToHex(std::span<const std::uint8_t> bytes);

// Reads an even number of hex digits (either case); nothing else is allowed.
std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text);
