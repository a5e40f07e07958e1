// Files over POSIX. A failure throws CFileException, which the dialog's handler
// dispatch shows in the file-error box.
#pragma once

#include "platform/Afx.h"
#include "platform/FileSnapshot.h"

#include <cstdint>
#include <string>

class CWnd;

// Error number for a path that names something other than a regular file: a FIFO or a
// device would block a read or never end it.
inline constexpr int kNotARegularFile = -1;

class CFileException {
public:
    CFileException(std::string path, int systemError)
        : m_path(std::move(path)), m_systemError(systemError) {}

    std::string Describe() const;
    void ReportError(CWnd* owner) const;

private:
    std::string m_path;
    int m_systemError;
};

class CFile {
public:
    static constexpr UINT modeRead = 0x0000;
    static constexpr UINT shareExclusive = 0x0010;
    static constexpr UINT typeText = 0x4000;

    CFile() = default;
    CFile(const std::string& path, UINT openFlags); // throws CFileException
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Regular files only; a symlink to one is followed. Never blocks on a FIFO or device.
    BOOL Open(const std::string& path, UINT openFlags, CFileException* error = nullptr);
    // Reads an already open descriptor (standard input) through a copy of it, so that closing
    // the file leaves the descriptor open. False when it cannot be copied.
    BOOL OpenDescriptor(int descriptor, const std::string& name);
    std::uint64_t GetLength() const;
    const std::string& GetFilePath() const { return m_path; }
    // The open file's descriptor, for reading at an offset without moving Read's position.
    int GetDescriptor() const { return m_descriptor; }
    UINT Read(void* buffer, UINT count); // throws CFileException on a read error
    void Close();
    // Null when the file is not open.
    std::optional<FileSnapshot> GetSnapshot() const;
    // True while the open file is still the one at its path, unchanged since the snapshot.
    bool IsUnchangedSince(const FileSnapshot& snapshot) const;

protected:
    int m_descriptor = -1;
    std::string m_path;
};

// A text file read line by line; a line comes back without its line end.
class CStdioFile : public CFile {
public:
    // A line ends at LF, CR LF or a lone CR, which is dropped. Keeps at most maxKept bytes
    // of a longer line. False only when nothing at all was left.
    BOOL ReadString(std::string& line, std::size_t maxKept = 1 << 20);
    // Whether the last line read ended with a line end rather than with the file; a read
    // that found nothing left changes nothing.
    bool LastLineEnded() const { return m_lastLineEnded; }

private:
    BOOL FillBuffer();
    BOOL HasByte();

    std::string m_buffer;
    std::size_t m_bufferPos = 0;
    bool m_lastLineEnded = false;
};
