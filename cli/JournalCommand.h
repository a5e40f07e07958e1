// kestrel-cli journal: the service record of past updates and batch runs, oldest first, or
// with --latest each PCS's last firmware delivered.
#pragma once

#include "journal/JournalQuery.h"

#include <cstdio>
#include <string>

struct JournalCommandOptions {
    std::string path; // the journal file, as JournalFilePath() names it
    JournalQuery query;
    bool json = false;   // the matching records' own lines instead of a table
    bool latest = false; // one line per PCS: its last firmware delivered, and any try since
};

// Reads the files as a stream, however large. Damaged and over-long lines and unreadable
// files are named on err and passed over. Returns kExitFailed when a file that is there could
// not be read, else kExitDone.
int RunJournalCommand(const JournalCommandOptions& options, std::FILE* out, std::FILE* err);
