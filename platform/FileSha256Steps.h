// The SHA-256 of an open file read a bounded piece at a time, so that the caller can hand the
// event loop back between pieces: a firmware file of some GiB takes seconds to read. The same
// pieces feed the BLAKE2b-512 a prehashed minisign signature is made over: one read for both,
// the BLAKE2b-512 on a thread of its own while the reading thread does the SHA-256.
#pragma once

#include "platform/FileSha256.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

struct evp_md_ctx_st;
class Blake2bThread;

class FileSha256Steps {
public:
    // The BLAKE2b-512 is for a firmware file's signature; a file without one needs no thread.
    enum class Digests { Sha256, Sha256AndBlake2b512 };

    // `name` goes into the failure's line. The descriptor stays the caller's.
    FileSha256Steps(int descriptor, std::string name,
                    Digests digests = Digests::Sha256AndBlake2b512);
    // Ends the BLAKE2b-512's thread, at once when the file has not ended.
    ~FileSha256Steps();
    FileSha256Steps(const FileSha256Steps&) = delete;
    FileSha256Steps& operator=(const FileSha256Steps&) = delete;

    // Reads and hashes at most `maxBytes`; the result once the file has ended or failed.
    std::optional<FileSha256Result> Step(std::size_t maxBytes);
    std::uint64_t BytesRead() const { return static_cast<std::uint64_t>(m_offset); }
    // The whole file's, once a step has returned its SHA-256; zeros when not asked for.
    const std::array<std::uint8_t, 64>& Blake2b512() const { return m_blake2b512; }

private:
    int m_descriptor;
    std::string m_name;
    off_t m_offset = 0;
    // libcrypto's SHA-256 uses the CPU's SHA instructions where there are some.
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> m_sha256;
    std::unique_ptr<Blake2bThread> m_blake2b;
    std::array<std::uint8_t, 64> m_blake2b512{};
};
