/*
 * Splits a file into lines from a buffer refilled piece by piece. Open comes first and fixes the
 * size to read; Next then takes lines out of m_piece from m_position on and calls Fill when the
 * piece is used up. Fill reads at m_offset, so Rewind only has to reset the counters and drop the
 * piece. After End, Failure tells whether a read error cut the reading short.
 */
#include "platform/LineFile.h"

#include "platform/PathRefusal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::int64_t kPieceBytes = 64 * 1024;
} // namespace

LineFile::LineFile(std::string path, std::size_t longestLine)
    : m_path(std::move(path)), m_longestLine(longestLine) {}

LineFile::~LineFile() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

LineFile::OpenStatus LineFile::Open() {
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps the open from waiting
    // on a FIFO that has no writer.
    m_descriptor =
        ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_descriptor < 0 && errno == ENOENT)
        return OpenStatus::Missing;
    if (m_descriptor < 0) {
        m_failure = errno == ELOOP ? SymlinkRefusal(m_path)
                                   : "cannot read " + m_path + ": " + std::strerror(errno);
        return OpenStatus::Refused;
    }
    struct stat status {};
    // Asking the descriptor, not the path, checks the very file that was opened.
    if (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_failure = NotRegularRefusal(m_path);
        return OpenStatus::Refused;
    }
    m_size = status.st_size;
    return OpenStatus::Opened;
}

LineFile::LineKind LineFile::Next(std::string& line) {
    line.clear();
    bool tooLong = false;
    bool any = false;
    while (m_position < m_piece.size() || Fill()) {
        any = true;
        const std::size_t end = m_piece.find('\n', m_position);
        const std::size_t stop = end == std::string::npos ? m_piece.size() : end;
        // Once too long, a line is still scanned to its end, so the next call starts on the next
        // line. With a limit of 5, "abcde" is kept and "abcdef" is not.
        tooLong = tooLong || line.size() + (stop - m_position) > m_longestLine;
        if (!tooLong)
            line.append(m_piece, m_position, stop - m_position);
        m_position = end == std::string::npos ? m_piece.size() : end + 1;
        if (end != std::string::npos)
            break;
    }
    if (tooLong)
        line.clear();
    // End means that no byte was left: an empty line is Whole, and so is a last line without a
    // newline.
    if (!any)
        return LineKind::End;
    return tooLong ? LineKind::TooLong : LineKind::Whole;
}

void LineFile::Rewind() {
    m_offset = 0;
    m_piece.clear();
    m_position = 0;
}

bool LineFile::Fill() {
    if (m_descriptor < 0 || m_offset >= m_size)
        return false;
    m_piece.resize(static_cast<std::size_t>(std::min(kPieceBytes, m_size - m_offset)));
    ssize_t got = -1;
    do
        got = ::pread(m_descriptor, m_piece.data(), m_piece.size(), m_offset);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // A file cut shorter meanwhile ends here; only an error is a failure.
        if (got < 0)
            m_failure = "cannot read " + m_path + ": " + std::strerror(errno);
        // Makes further calls stop at once until Rewind.
        m_offset = m_size;
        m_piece.clear();
        m_position = 0;
        return false;
    }
    // A read may bring less than was asked for; the rest follows at the advanced offset.
    m_piece.resize(static_cast<std::size_t>(got));
    m_position = 0;
    m_offset += got;
    return true;
}
