// Reads the service record from its files: the older one first, so that records come oldest
// first.
#pragma once

#include "journal/JournalReading.h"

#include <string>
#include <vector>

struct JournalFilesReading {
    JournalReading reading;
    std::vector<std::string> failures; // a file that is there but cannot be read: one line each
};

// A file that is not there holds no records; that is no failure.
JournalFilesReading ReadJournalFiles(const std::string& path);
