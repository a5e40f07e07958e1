/*
 * Accepts a text only if digits fill it: "" and "-5" fail on the first character, "12x" stops
 * short of the end, and overflow is an error from from_chars.
 */
#include "DecimalText.h"

#include <charconv>

std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t maximum) {
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > maximum) {
        return std::nullopt;
    }
    return value;
}
