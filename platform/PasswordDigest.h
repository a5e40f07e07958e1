// Key derivation for secrets kept at rest.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes DerivePbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                         int iterations, int keyLength);

// Bytes from the system's cryptographic random source.
Bytes RandomBytes(std::size_t count);
