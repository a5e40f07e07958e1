#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A heap copy exactly as long as `bytes`, so AddressSanitizer reports any read past its end
// even when `bytes` is only the front of a longer buffer.
inline std::vector<std::uint8_t> ExactCopy(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}
