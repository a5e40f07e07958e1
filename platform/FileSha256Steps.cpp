#include "platform/FileSha256Steps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr std::size_t kReadBytes = 64 * 1024;
} // namespace

FileSha256Steps::FileSha256Steps(int descriptor, std::string name)
    : m_descriptor(descriptor), m_name(std::move(name)) {}

// pread leaves the descriptor's own position where it was, for the stream that follows.
std::optional<FileSha256Result> FileSha256Steps::Step(std::size_t maxBytes) {
    char chunk[kReadBytes];
    for (std::size_t done = 0; done < maxBytes;) {
        const std::size_t wanted = std::min(sizeof chunk, maxBytes - done);
        const ssize_t got = ::pread(m_descriptor, chunk, wanted, m_offset);
        if (got == 0)
            return FileSha256Result{m_hash.result().toHex().toStdString(), {}};
        if (got < 0 && errno != EINTR)
            return FileSha256Result{std::nullopt,
                                    "cannot read " + m_name + ": " + std::strerror(errno)};
        if (got > 0) {
            m_hash.addData(QByteArrayView(chunk, got));
            m_offset += got;
            done += static_cast<std::size_t>(got);
        }
    }
    return std::nullopt;
}
