// Files over POSIX. A failure throws CFileException, which the dialog's handler
// dispatch shows in the file-error box.
#pragma once

#include "platform/Afx.h"

#include <cstdint>
#include <string>

class CWnd;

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

    BOOL Open(const std::string& path, UINT openFlags, CFileException* error = nullptr);
    std::uint64_t GetLength() const;
    const std::string& GetFilePath() const { return m_path; }
    // The open file's descriptor, for reading at an offset without moving Read's position.
    int GetDescriptor() const { return m_descriptor; }
    UINT Read(void* buffer, UINT count); // throws CFileException on a read error
    void Close();

protected:
    int m_descriptor = -1;
    std::string m_path;
};

// A text file read line by line; a line comes back without its line end.
class CStdioFile : public CFile {
public:
    // Reads up to the next LF and drops it with a CR before it. Keeps at most
    // maxKept bytes of a longer line. False only when nothing at all was left.
    BOOL ReadString(std::string& line, std::size_t maxKept = 1 << 20);

private:
    BOOL FillBuffer();

    std::string m_buffer;
    std::size_t m_bufferPos = 0;
};
