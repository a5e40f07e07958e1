#include "platform/FileSha256Steps.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <openssl/evp.h>
#include <pthread.h>
#include <span>
#include <system_error>
#include <thread>
#include <unistd.h>

// The chunks the reading thread has read, hashed into the BLAKE2b-512 on a thread of its own
// while the reader hashes them into the SHA-256. A ring of a few chunks: the reader waits when
// all are queued, so memory stays the same whatever the file's size.
class Blake2bThread {
public:
    Blake2bThread() {
        // Unkeyed, 64 bytes out: what minisign signs in its prehashed form. libcrypto's takes
        // about half the time of libsodium's here, and gives the same digest.
        EVP_DigestInit_ex(m_state.get(), EVP_blake2b512(), nullptr);
        // Signals go to the threads that wait for them, never to this one.
        sigset_t all, before;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &before);
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the reader hashes both, as one thread always could.
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    ~Blake2bThread() { End(true); }
    Blake2bThread(const Blake2bThread&) = delete;
    Blake2bThread& operator=(const Blake2bThread&) = delete;

    // The chunk to read into next, once the thread has done with what it held.
    std::span<std::uint8_t> Free() {
        std::unique_lock lock(m_mutex);
        m_hashed.wait(lock, [this] { return m_filled - m_done < kChunks; });
        return {Chunk(m_filled), kChunkBytes};
    }

    // The chunk Free gave now holds `bytes`; it is read, not changed, until the thread is done.
    void Queue(std::size_t bytes) {
        if (!m_thread.joinable()) {
            EVP_DigestUpdate(m_state.get(), Chunk(m_filled), bytes);
            ++m_filled;
            ++m_done;
            return;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_bytes[m_filled % kChunks] = bytes;
            ++m_filled;
        }
        m_queued.notify_one();
    }

    // Once every chunk queued is hashed.
    std::array<std::uint8_t, 64> Digest() {
        End(false);
        std::array<std::uint8_t, 64> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_state.get(), digest.data(), &length);
        return digest;
    }

private:
    // 4 x 128 KiB: enough for the two threads never to wait on each other for long.
    static constexpr std::uint64_t kChunks = 4;
    static constexpr std::size_t kChunkBytes = 128 * 1024;

    std::uint8_t* Chunk(std::uint64_t number) {
        return m_memory.get() + (number % kChunks) * kChunkBytes;
    }

    // `abandon`: the chunks still queued are dropped, so a stop waits for one chunk at most.
    void End(bool abandon) {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
            m_abandoned = abandon;
        }
        m_queued.notify_one();
        m_thread.join();
    }

    void Run() {
        for (;;) {
            std::uint64_t number = 0;
            {
                std::unique_lock lock(m_mutex);
                m_queued.wait(lock, [this] { return m_ending || m_done < m_filled; });
                if (m_abandoned || m_done == m_filled)
                    return;
                number = m_done;
            }
            EVP_DigestUpdate(m_state.get(), Chunk(number), m_bytes[number % kChunks]);
            {
                const std::lock_guard lock(m_mutex);
                ++m_done;
            }
            m_hashed.notify_one();
        }
    }

    std::unique_ptr<std::uint8_t[]> m_memory =
        std::make_unique_for_overwrite<std::uint8_t[]>(kChunks * kChunkBytes);
    std::array<std::size_t, kChunks> m_bytes{};
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> m_state{EVP_MD_CTX_new(), EVP_MD_CTX_free};
    std::mutex m_mutex;
    std::condition_variable m_queued; // the reader to the thread: a chunk, or the end
    std::condition_variable m_hashed; // the thread to the reader: a chunk free again
    std::uint64_t m_filled = 0;       // chunks queued so far
    std::uint64_t m_done = 0;         // of which hashed
    bool m_ending = false;
    bool m_abandoned = false;
    std::thread m_thread;
};

FileSha256Steps::FileSha256Steps(int descriptor, std::string name)
    : m_descriptor(descriptor), m_name(std::move(name)),
      m_sha256(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    EVP_DigestInit_ex(m_sha256.get(), EVP_sha256(), nullptr);
    m_blake2b = std::make_unique<Blake2bThread>();
}

FileSha256Steps::~FileSha256Steps() = default;

// pread leaves the descriptor's own position where it was, for the stream that follows.
std::optional<FileSha256Result> FileSha256Steps::Step(std::size_t maxBytes) {
    for (std::size_t done = 0; done < maxBytes;) {
        const std::span<std::uint8_t> chunk = m_blake2b->Free();
        const std::size_t wanted = std::min(chunk.size(), maxBytes - done);
        const ssize_t got = ::pread(m_descriptor, chunk.data(), wanted, m_offset);
        if (got == 0) {
            m_blake2b512 = m_blake2b->Digest();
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
            // Both read the chunk at once; neither changes it.
            m_blake2b->Queue(static_cast<std::size_t>(got));
            EVP_DigestUpdate(m_sha256.get(), chunk.data(), static_cast<std::size_t>(got));
            m_offset += got;
            done += static_cast<std::size_t>(got);
        }
    }
    return std::nullopt;
}
