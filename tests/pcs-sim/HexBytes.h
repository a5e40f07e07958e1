#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bytes written as hex in a test; throws std::invalid_argument for anything else.
std::vector<std::uint8_t> HexBytes(const std::string& hex);
