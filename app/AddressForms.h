// An IPv4 address in the forms it takes between the address fields, the socket calls
// and the texts: the control value (first field in bits 31-24), four octets (first
// field first), network order, and dotted text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Octets = std::array<std::uint8_t, 4>;

std::uint32_t ControlValueFromOctets(const Octets& octets);
Octets OctetsFromControlValue(std::uint32_t controlValue);
// Network order as the address part of a socket address holds it.
std::uint32_t NetworkOrderFromControlValue(std::uint32_t controlValue);
Octets OctetsFromNetworkOrder(std::uint32_t networkOrder);
std::string DottedText(const Octets& octets);
// Strict: four decimal groups of 0-255 and nothing else.
std::optional<std::uint32_t> ControlValueFromDottedText(std::string_view text);
