// The words for what the PCS answered to one write: a row for each outcome, a column for each
// front end.
#pragma once

#include "frames/WriteOutcome.h"

struct WriteOutcomeWords {
    // The window's and the command line's words for a run the PCS stopped with this answer;
    // the register's address goes before them where namesAddress says so. A confirmed write
    // stops no run: it reads as one the PCS did not confirm.
    const char* window = "";
    const char* cli = "";
    bool namesAddress = false;
    // The command line's word for the one write.
    const char* word = "";
};

// An empty row for a value that has none.
WriteOutcomeWords WordsFor(WriteOutcome outcome);
