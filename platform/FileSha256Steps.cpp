#include "platform/FileSha256Steps.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <openssl/evp.h>
#include <unistd.h>

namespace {
constexpr std::size_t kReadBytes = 64 * 1024;
} // namespace

FileSha256Steps::FileSha256Steps(int descriptor, std::string name)
    : m_descriptor(descriptor), m_name(std::move(name)),
      m_sha256(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    EVP_DigestInit_ex(m_sha256.get(), EVP_sha256(), nullptr);
    // Picks the fastest code for this CPU, once; it cannot fail for hashing.
    static const int ready = sodium_init();
    static_cast<void>(ready);
    // Unkeyed, 64 bytes out: what minisign signs in its prehashed form.
    crypto_generichash_init(&m_blake2b, nullptr, 0, m_blake2b512.size());
}

// pread leaves the descriptor's own position where it was, for the stream that follows.
std::optional<FileSha256Result> FileSha256Steps::Step(std::size_t maxBytes) {
    char chunk[kReadBytes];
    for (std::size_t done = 0; done < maxBytes;) {
        const std::size_t wanted = std::min(sizeof chunk, maxBytes - done);
        const ssize_t got = ::pread(m_descriptor, chunk, wanted, m_offset);
        if (got == 0) {
            crypto_generichash_final(&m_blake2b, m_blake2b512.data(), m_blake2b512.size());
            unsigned char sha256[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_DigestFinal_ex(m_sha256.get(), sha256, &length);
            const QByteArray digest(reinterpret_cast<const char*>(sha256), length);
            return FileSha256Result{digest.toHex().toStdString(), {}};
        }
        if (got < 0 && errno != EINTR)
            return FileSha256Result{std::nullopt,
                                    "cannot read " + m_name + ": " + std::strerror(errno)};
        if (got > 0) {
            EVP_DigestUpdate(m_sha256.get(), chunk, static_cast<std::size_t>(got));
            crypto_generichash_update(&m_blake2b, reinterpret_cast<const unsigned char*>(chunk),
                                      static_cast<unsigned long long>(got));
            m_offset += got;
            done += static_cast<std::size_t>(got);
        }
    }
    return std::nullopt;
}
