#include "platform/File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string CFileException::Describe() const {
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

BOOL CFile::Open(const std::string& path, UINT openFlags, CFileException* error) {
    Close();
    m_path = path;
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Without sharing, another program holding the file locked makes the open fail.
    if (m_descriptor >= 0 && (openFlags & shareExclusive) &&
        ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        Close();
        errno = lockError;
    }
    if (m_descriptor < 0) {
        if (error)
            *error = CFileException(path, errno);
        return FALSE;
    }
    return TRUE;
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

BOOL CStdioFile::ReadString(std::string& line, std::size_t maxKept) {
    line.clear();
    m_lastLineEnded = false;
    bool readAnything = false;
    for (;;) {
        if (m_bufferPos == m_buffer.size() && !FillBuffer())
            break;
        readAnything = true;
        const char* start = m_buffer.data() + m_bufferPos;
        const std::size_t available = m_buffer.size() - m_bufferPos;
        const void* newline = std::memchr(start, '\n', available);
        const std::size_t take =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - start)
                    : available;
        line.append(start, std::min(take, maxKept - std::min(maxKept, line.size())));
        m_bufferPos += take;
        if (newline) {
            ++m_bufferPos;
            m_lastLineEnded = true;
            break;
        }
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return readAnything ? TRUE : FALSE;
}
