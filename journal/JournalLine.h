// A record as one compact JSON line, and back.
#pragma once

#include "journal/JournalRecord.h"

#include <QJsonObject>
#include <string>
#include <string_view>

// The record's fields, as its line holds them.
QJsonObject JournalObject(const JournalRecord& record);
// Without the line's end.
std::string FormatJournalLine(const JournalRecord& record);

struct ParsedJournalLine {
    std::optional<JournalRecord> record;
    std::string damage; // without a record: what is wrong, one line
};

// Fields it does not know are passed over, so that a newer front end's lines still read.
ParsedJournalLine ParseJournalLine(std::string_view line);
