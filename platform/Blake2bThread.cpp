#include "platform/Blake2bThread.h"

#include <csignal>
#include <openssl/evp.h>
#include <pthread.h>
#include <system_error>

Blake2bThread::Blake2bThread(bool hashing)
    : m_hashing(hashing), m_state(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!m_hashing)
        return;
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

Blake2bThread::~Blake2bThread() {
    End(true);
}

std::span<std::uint8_t> Blake2bThread::Free() {
    std::unique_lock lock(m_mutex);
    m_hashed.wait(lock, [this] { return m_filled - m_done < kChunks; });
    return {Chunk(m_filled), kChunkBytes};
}

void Blake2bThread::Queue(std::size_t bytes) {
    if (!m_thread.joinable()) {
        if (m_hashing)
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

std::array<std::uint8_t, 64> Blake2bThread::Digest() {
    std::array<std::uint8_t, 64> digest{};
    if (!m_hashing)
        return digest;
    End(false);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state.get(), digest.data(), &length);
    return digest;
}

std::uint8_t* Blake2bThread::Chunk(std::uint64_t number) {
    return m_memory.get() + (number % kChunks) * kChunkBytes;
}

// `abandon`: the chunks still queued are dropped.
void Blake2bThread::End(bool abandon) {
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

void Blake2bThread::Run() {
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
