// Reads the service record from its files, the older one first, so that records come oldest
// first. Line by line: memory stays bounded however large the files have grown.
#pragma once

#include "journal/JournalReading.h"
#include "platform/LineFile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class JournalFiles {
public:
    // Far longer than any record the front ends write.
    static constexpr std::size_t kLongestLine = 1024 * 1024;

    using OnEntry = std::function<void(const JournalEntry& entry)>;
    using OnDamage = std::function<void(const DamagedJournalLine& damaged)>;

    // A file that is not there holds no records; that is no failure.
    explicit JournalFiles(const std::string& path, std::size_t longestLine = kLongestLine);

    // Every record and every damaged line, in the order of the files. Each reading covers the
    // same bytes: what the files held when they were opened.
    void Read(const OnEntry& onEntry, const OnDamage& onDamage);
    // A file that is there but cannot be read: one line each.
    std::vector<std::string> Failures() const;

private:
    void ReadOne(LineFile& file, const std::string& path, const OnEntry& onEntry,
                 const OnDamage& onDamage);

    std::vector<std::pair<std::string, std::unique_ptr<LineFile>>> m_files;
    std::size_t m_longestLine;
};
