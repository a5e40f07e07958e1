/*
 * Formats a record as one line, appends it to the file at the path given, and turns the result or
 * a thrown error into a JournalWriteResult.
 */
#include "journal/JournalWriter.h"

#include "journal/JournalLine.h"
#include "platform/PrivateAppendFile.h"

#include <exception>

JournalWriter::JournalWriter(std::string path, std::int64_t rotateAtBytes)
    : m_path(std::move(path)), m_rotateAtBytes(rotateAtBytes) {}

JournalWriteResult JournalWriter::Append(const JournalRecord& record) const noexcept {
    try {
        // The line end goes in the same call as the record, so the two are handed over together.
        const AppendResult result =
            AppendToPrivateFile(m_path, FormatJournalLine(record) + '\n', m_rotateAtBytes);
        if (result.status == AppendStatus::Appended)
            return {true, {}};
        return {false, result.failure};
    } catch (const std::exception& error) {
        return {false, error.what()};
    }
}
