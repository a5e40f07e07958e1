/*
 * Reads a file in chunks and feeds each to the SHA-256 on the calling thread and to Blake2bThread.
 * The offset is kept between steps, so the caller repeats Step until it returns a result. Once
 * that is a digest, the contexts are finished and Step must not be called again.
 */
#include "platform/FileSha256Steps.h"

#include "platform/Blake2bThread.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <openssl/evp.h>
#include <span>
#include <unistd.h>

FileSha256Steps::FileSha256Steps(int descriptor, std::string name, Digests digests)
    : m_descriptor(descriptor), m_name(std::move(name)),
      m_sha256(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    EVP_DigestInit_ex(m_sha256.get(), EVP_sha256(), nullptr);
    // Made in both modes, because the read buffers come from it even when only the SHA-256 is
    // wanted.
    m_blake2b = std::make_unique<Blake2bThread>(digests == Digests::Sha256AndBlake2b512);
}

FileSha256Steps::~FileSha256Steps() = default;

// pread leaves the descriptor's own position where it was, for the stream that follows.
std::optional<FileSha256Result> FileSha256Steps::Step(std::size_t maxBytes) {
    for (std::size_t done = 0; done < maxBytes;) {
        const std::span<std::uint8_t> chunk = m_blake2b->Free();
        const std::size_t wanted = std::min(chunk.size(), maxBytes - done);
        const ssize_t got = ::pread(m_descriptor, chunk.data(), wanted, m_offset);
        // Only a read of zero bytes shows the end: a 2 MiB file read with a 2 MiB limit gives null
        // first and its digest on the next step.
        if (got == 0) {
            m_blake2b512 = m_blake2b->Digest();
            unsigned char sha256[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_DigestFinal_ex(m_sha256.get(), sha256, &length);
            const QByteArray digest(reinterpret_cast<const char*>(sha256), length);
            return FileSha256Result{digest.toHex().toStdString(), {}};
        }
        // An interrupted read is no failure; nothing is counted and the loop reads at the same
        // offset again.
        if (got < 0 && errno != EINTR)
            return FileSha256Result{std::nullopt,
                                    "cannot read " + m_name + ": " + std::strerror(errno)};
        if (got > 0) {
            // Both read the chunk at once; neither changes it.
            m_blake2b->Queue(static_cast<std::size_t>(got));
            EVP_DigestUpdate(m_sha256.get(), chunk.data(), static_cast<std::size_t>(got));
            m_offset += got;
            done += static_cast<std::size_t>(got);
        }
    }
    return std::nullopt;
}
