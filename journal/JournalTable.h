// The service record as a table for a terminal: one row per record, in the order given.
#pragma once

#include "journal/JournalRecord.h"
#include "journal/TextColumns.h"

#include <string>

// Measured first, record by record, then laid out row by row: a table of any length is made
// without holding its records.
class JournalTable {
public:
    JournalTable();
    void Measure(const JournalRecord& record);
    std::string Header() const;
    std::string Row(const JournalRecord& record) const;

private:
    TextColumns m_columns;
};
