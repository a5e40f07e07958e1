#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string CFileException::Describe() const {
    if (m_systemError == kNotARegularFile)
        return m_path + ": not a regular file";
    return m_path + ": " + std::strerror(m_systemError);
}

CFile::CFile(const std::string& path, UINT openFlags) {
    CFileException error(path, 0);
    if (!Open(path, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    Close();
}

namespace {

// Zero for an open regular file, else the error that refuses it.
int RegularFileError(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : kNotARegularFile;
}

// Opening a FIFO without a writer would wait for one; the flag goes once the file is
// known to be regular, where it changes nothing anyway. -1 with the reason in failure.
int OpenRegularFile(const std::string& path, int& failure) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        failure = errno;
        return -1;
    }
    failure = RegularFileError(descriptor);
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (failure == 0 && (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0))
        failure = errno;
    if (failure == 0)
        return descriptor;
    ::close(descriptor);
    return -1;
}

} // namespace

BOOL CFile::Open(const std::string& path, UINT openFlags, CFileException* error) {
    Close();
    m_path = path;
    int failure = 0;
    m_descriptor = OpenRegularFile(path, failure);
    // Without sharing, another program holding the file locked makes the open fail.
    if (m_descriptor >= 0 && (openFlags & shareExclusive) &&
        ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        failure = errno;
        Close();
    }
    if (m_descriptor < 0) {
        if (error)
            *error = CFileException(path, failure);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::OpenDescriptor(int descriptor, const std::string& name) {
    Close();
    m_path = name;
    m_descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    return m_descriptor >= 0 ? TRUE : FALSE;
}

std::uint64_t CFile::GetLength() const {
    struct stat status {};
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0)
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

UINT CFile::Read(void* buffer, UINT count) {
    for (;;) {
        const ssize_t got = ::read(m_descriptor, buffer, count);
        if (got >= 0)
            return static_cast<UINT>(got);
        if (errno != EINTR)
            throw CFileException(m_path, errno);
    }
}

std::optional<FileSnapshot> CFile::GetSnapshot() const {
    if (m_descriptor < 0)
        return std::nullopt;
    return SnapshotOfDescriptor(m_descriptor);
}

// The open file shows a rewrite in place; the path shows a file put in its stead.
bool CFile::IsUnchangedSince(const FileSnapshot& snapshot) const {
    return GetSnapshot() == snapshot && SnapshotOfPath(m_path) == snapshot;
}

void CFile::Close() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

BOOL CStdioFile::FillBuffer() {
    m_buffer.resize(64 * 1024);
    const UINT got = Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    m_buffer.resize(got);
    m_bufferPos = 0;
    return got > 0 ? TRUE : FALSE;
}

BOOL CStdioFile::HasByte() {
    return m_bufferPos < m_buffer.size() || FillBuffer();
}

BOOL CStdioFile::ReadString(std::string& line, std::size_t maxKept) {
    line.clear();
    bool readAnything = false;
    while (HasByte()) {
        if (!readAnything)
            m_lastLineEnded = false;
        readAnything = true;
        const char* start = m_buffer.data() + m_bufferPos;
        const std::size_t available = m_buffer.size() - m_bufferPos;
        const char* end =
            std::find_if(start, start + available, [](char c) { return c == '\n' || c == '\r'; });
        const auto take = static_cast<std::size_t>(end - start);
        line.append(start, std::min(take, maxKept - std::min(maxKept, line.size())));
        m_bufferPos += take;
        if (take < available) {
            const char ending = m_buffer[m_bufferPos++];
            // A CR LF split between two reads is still one line end.
            if (ending == '\r' && HasByte() && m_buffer[m_bufferPos] == '\n')
                ++m_bufferPos;
            m_lastLineEnded = true;
            break;
        }
    }
    return readAnything ? TRUE : FALSE;
}
