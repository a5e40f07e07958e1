// The whole table for a few records, as kestrel-cli journal lays it out in its two readings.
#pragma once

#include "journal/JournalTable.h"

#include <string>
#include <vector>

inline std::string TableOf(const std::vector<JournalRecord>& records) {
    JournalTable table;
    for (const JournalRecord& record : records)
        table.Measure(record);
    std::string text = table.Header();
    for (const JournalRecord& record : records)
        text += table.Row(record);
    return text;
}
