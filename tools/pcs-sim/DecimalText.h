#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads a whole text of decimal digits (no sign, no blanks) not above `maximum`.
std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t maximum);
