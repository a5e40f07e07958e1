// The records of a journal's text, line by line; a damaged line is named and passed over.
#pragma once

#include "journal/JournalRecord.h"

#include <string>
#include <string_view>
#include <vector>

struct JournalEntry {
    JournalRecord record;
    std::string line; // as it stands in the file, without its end
};

struct DamagedJournalLine {
    std::string file;
    int lineNumber = 0; // from 1
    std::string damage;

    bool operator==(const DamagedJournalLine&) const = default;
};

struct JournalReading {
    std::vector<JournalEntry> entries; // in the order of the text
    std::vector<DamagedJournalLine> damaged;
};

// Adds what the text of the file holds to reading.
void ReadJournalText(std::string_view text, const std::string& file, JournalReading& reading);

// "file:line: damaged record skipped: why", for the error stream.
std::string DescribeDamage(const DamagedJournalLine& damaged);
