// The service record as a table for a terminal: one row per record, in the order given.
#pragma once

#include "journal/JournalRecord.h"

#include <array>
#include <string>

// Measured first, record by record, then laid out row by row: a table of any length is made
// without holding its records. Columns are as wide as their widest cell; control characters
// in a cell become '?', so that a file name cannot drive the terminal.
class JournalTable {
public:
    static constexpr std::size_t kColumns = 7;

    JournalTable();
    void Measure(const JournalRecord& record);
    std::string Header() const;
    std::string Row(const JournalRecord& record) const;

private:
    std::array<std::size_t, kColumns> m_widths{};
};
