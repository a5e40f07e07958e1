#include "platform/PasswordDigest.h"

#include <QRandomGenerator>
#include <new>
#include <openssl/crypto.h>
#include <openssl/evp.h>

// PBKDF2 with HMAC-SHA256 (RFC 8018) from libcrypto, which keeps the key's inner and outer
// hash states across rounds: six times the rounds of a plain HMAC loop in the same time.
Bytes DerivePbkdf2Sha256(std::string_view secret, std::span<const std::uint8_t> salt,
                         int iterations, int keyLength) {
    Bytes key(static_cast<std::size_t>(keyLength));
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), keyLength,
                          key.data()) != 1)
        throw std::bad_alloc(); // its only failure with valid arguments
    return key;
}

void ReleaseThreadDigestState() {
    OPENSSL_thread_stop();
}

Bytes RandomBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(QRandomGenerator::system()->bounded(256));
    return bytes;
}
