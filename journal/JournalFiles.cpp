/*
 * Opens the older and the current journal file once, then streams their lines through the parser
 * to two callbacks. Each line ends up either as an entry with its raw text or as damage with its
 * path and number.
 */
#include "journal/JournalFiles.h"

#include "journal/JournalLine.h"
#include "journal/JournalPath.h"

JournalFiles::JournalFiles(const std::string& path, std::size_t longestLine)
    : m_longestLine(longestLine) {
    for (const std::string& name : {OlderJournalFilePath(path), path}) {
        auto file = std::make_unique<LineFile>(name, longestLine);
        // A file that exists but did not open properly is kept as well, so that Failures can
        // report it.
        if (file->Open() != LineFile::OpenStatus::Missing)
            m_files.emplace_back(name, std::move(file));
    }
}

void JournalFiles::Read(const OnEntry& onEntry, const OnDamage& onDamage) {
    for (auto& [path, file] : m_files)
        ReadOne(*file, path, onEntry, onDamage);
}

std::vector<std::string> JournalFiles::Failures() const {
    std::vector<std::string> failures;
    for (const auto& [path, file] : m_files)
        if (!file->Failure().empty())
            failures.push_back(file->Failure());
    return failures;
}

void JournalFiles::ReadOne(LineFile& file, const std::string& path, const OnEntry& onEntry,
                           const OnDamage& onDamage) {
    // Starts the file over, so Read can be called more than once.
    file.Rewind();
    std::string line;
    int lineNumber = 0;
    for (LineFile::LineKind kind = file.Next(line); kind != LineFile::LineKind::End;
         kind = file.Next(line)) {
        // Counted before the line is judged, so that overlong and damaged lines keep the later
        // numbers right.
        ++lineNumber;
        if (kind == LineFile::LineKind::TooLong) {
            onDamage({path, lineNumber, "longer than " + std::to_string(m_longestLine) + " bytes"});
            continue;
        }
        ParsedJournalLine parsed = ParseJournalLine(line);
        if (parsed.record)
            onEntry({std::move(*parsed.record), std::move(line)});
        else
            onDamage({path, lineNumber, std::move(parsed.damage)});
    }
}
