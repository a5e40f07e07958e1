// The SHA-256 of an open file read a bounded piece at a time, so that the caller can hand the
// event loop back between pieces: a firmware file of some GiB takes seconds to read.
#pragma once

#include "platform/FileSha256.h"

#include <QCryptographicHash>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

class FileSha256Steps {
public:
    // `name` goes into the failure's line. The descriptor stays the caller's.
    FileSha256Steps(int descriptor, std::string name);

    // Reads and hashes at most `maxBytes`; the result once the file has ended or failed.
    std::optional<FileSha256Result> Step(std::size_t maxBytes);
    std::uint64_t BytesRead() const { return static_cast<std::uint64_t>(m_offset); }

private:
    int m_descriptor;
    std::string m_name;
    off_t m_offset = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};
