#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest dotted IPv4 text, "255.255.255.255".
inline constexpr std::size_t MAX_ADAPTER_ADDRESS_TEXT_LENGTH = 15;

// The bytes the PCS receives to grant access: the access code followed at once by the
// dotted address text of the adapter we talk from, with no separator and no trailing zero.
// Throws std::invalid_argument unless the code is exactly ACCESS_CODE_LENGTH bytes and the
// address text at most MAX_ADAPTER_ADDRESS_TEXT_LENGTH bytes.
std::string BuildAccessMessage(std::string_view accessCode, std::string_view adapterAddressText);
