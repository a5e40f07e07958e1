// The chunks a reading thread reads, hashed into the BLAKE2b-512 on a thread of its own while
// the reader hashes them into its SHA-256. A ring of a few chunks: the reader waits when all
// are queued, so memory stays the same whatever the file's size.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

struct evp_md_ctx_st;

class Blake2bThread {
public:
    // Without `hashing` there is no thread and no digest: only the chunks to read into.
    explicit Blake2bThread(bool hashing);
    // Drops the chunks still queued, so a stop waits for one chunk at most.
    ~Blake2bThread();
    Blake2bThread(const Blake2bThread&) = delete;
    Blake2bThread& operator=(const Blake2bThread&) = delete;

    // The chunk to read into next, once the thread has done with what it held.
    std::span<std::uint8_t> Free();
    // The chunk Free gave now holds `bytes`; it is read, not changed, until the thread is done.
    void Queue(std::size_t bytes);
    // Once every chunk queued is hashed.
    std::array<std::uint8_t, 64> Digest();

private:
    // 4 x 128 KiB: enough for the two threads never to wait on each other for long.
    static constexpr std::uint64_t kChunks = 4;
    static constexpr std::size_t kChunkBytes = 128 * 1024;

    std::uint8_t* Chunk(std::uint64_t number);
    void End(bool abandon);
    void Run();

    bool m_hashing;
    std::unique_ptr<std::uint8_t[]> m_memory =
        std::make_unique_for_overwrite<std::uint8_t[]>(kChunks * kChunkBytes);
    std::array<std::size_t, kChunks> m_bytes{};
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> m_state;
    std::mutex m_mutex;
    std::condition_variable m_queued; // the reader to the thread: a chunk, or the end
    std::condition_variable m_hashed; // the thread to the reader: a chunk free again
    std::uint64_t m_filled = 0;       // chunks queued so far
    std::uint64_t m_done = 0;         // of which hashed
    bool m_ending = false;
    bool m_abandoned = false;
    std::thread m_thread;
};
