// The words for how a run of batch setting ended: a row for each ending, a column for each
// front end and for the service record.
#pragma once

#include "modbus/BatchRunOutcome.h"

// What goes around a run's words, from the outcome.
enum class BatchDetail {
    None,
    LineNumber,      // after the words
    Address,         // the address line before the words
    AddressAndValue, // the command line adds " = value" after the address; the window does not
    Refusal,         // the words are the refusal's (see WriteOutcomeWords)
};

struct BatchEndingWords {
    const char* window = "";
    const char* cli = "";
    BatchDetail detail = BatchDetail::None;
    const char* journalWord = "";
    int exitStatus = 0;
};

// An empty row for a value that has none.
BatchEndingWords WordsFor(BatchEnding ending);
