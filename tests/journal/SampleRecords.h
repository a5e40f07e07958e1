// Records as the front ends make them, for the tests to write, read and filter.
#pragma once

#include "journal/JournalRecord.h"

JournalRecord FirmwareRecord(const std::string& pcs, const QDateTime& time);
JournalRecord BatchRecord(const std::string& pcs, const QDateTime& time);
QDateTime UtcTime(const char* rfc3339);
