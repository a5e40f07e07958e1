#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads the leading decimal number of one register-list line (given without its line end).
// Leading blanks, tabs, CR, VT and FF are skipped, one sign is allowed, and anything after
// the digits is ignored. Numbers beyond 32 bits clamp to the int32 limits. Returns nullopt
// when there is no number, and for hexadecimal-looking text ("0x..."), which must never be
// read as 0.
std::optional<std::int32_t> ParseRegisterLine(std::string_view line);

// Drops a leading UTF-8 byte order mark; meant for the first line of a file only.
std::string_view SkipUtf8ByteOrderMark(std::string_view firstLine);
