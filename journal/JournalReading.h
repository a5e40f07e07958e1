// What a reading of the journal meets, line by line: records, and damaged lines that are named
// and passed over.
#pragma once

#include "journal/JournalRecord.h"

#include <string>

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

// "file:line: damaged record skipped: why", for the error stream.
std::string DescribeDamage(const DamagedJournalLine& damaged);
