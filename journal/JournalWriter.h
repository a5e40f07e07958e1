// Appends records to the service record, one line each, from any number of programs at once.
#pragma once

#include "journal/JournalPath.h"
#include "journal/JournalRecord.h"

#include <cstdint>
#include <string>

struct JournalWriteResult {
    bool written = false;
    // When not written: why, one line, which the front end says once after its own words.
    std::string reason;
};

class JournalWriter {
public:
    // The record is moved aside to OlderJournalFilePath() once it holds this many bytes.
    static constexpr std::int64_t kRotateAtBytes = 10 * 1000 * 1000;

    explicit JournalWriter(std::string path = JournalFilePath(),
                           std::int64_t rotateAtBytes = kRotateAtBytes);

    // Never throws: a journal that cannot be written must not stop the job it records.
    JournalWriteResult Append(const JournalRecord& record) const noexcept;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::int64_t m_rotateAtBytes;
};
