// A regular file read line by line in pieces, so that memory stays bounded however large it
// grows. Another program may append meanwhile: a reading ends where the file ended when it
// was opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LineFile {
public:
    enum class OpenStatus { Opened, Missing, Refused };
    enum class LineKind { Whole, TooLong, End };

    // A line longer than longestLine bytes is passed over, not kept.
    LineFile(std::string path, std::size_t longestLine);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Refuses a symbolic link, as the file's writer does, and anything but a regular file,
    // without ever opening a FIFO or device for reading.
    OpenStatus Open();
    // The next line without its end; for a TooLong line, `line` is empty.
    LineKind Next(std::string& line);
    // Back to the first line, for another reading of the same bytes.
    void Rewind();
    // Why the file was refused or could not be read to its end: the path and the reason.
    const std::string& Failure() const { return m_failure; }

private:
    bool Fill();

    std::string m_path;
    std::size_t m_longestLine;
    int m_descriptor = -1;
    std::int64_t m_size = 0;
    std::int64_t m_offset = 0;
    std::string m_piece;
    std::size_t m_position = 0;
    std::string m_failure;
};
