// Key derivation for secrets kept at rest.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes DerivePbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                         int iterations, int keyLength);

// Frees what the crypto library keeps for the calling thread. A thread that derived keys calls
// it before it reports its result: the program may end right after the report, before the
// thread's own end would have freed it.
void ReleaseThreadDigestState();

// Bytes from the system's cryptographic random source.
Bytes RandomBytes(std::size_t count);
