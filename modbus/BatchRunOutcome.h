// What one run of batch setting came to, for the front end to put into words.
#pragma once

#include "frames/WriteOutcome.h"

#include <cstdint>
#include <string>

enum class BatchEnding {
    Complete,          // every pair written and confirmed
    NoRegisterList,    // the list file cannot be opened, or is not a regular file
    NotANumber,        // a line where a number must be; see lineNumber
    AddressOutOfRange, // never sent: the register cannot be addressed in 16 bits
    ValueOutOfRange,   // never sent: the register cannot hold the value
    Refused,           // the PCS did not confirm a write; see refusal
    ReadFailed,        // the list could not be read to its end
};

struct BatchRunOutcome {
    BatchEnding ending = BatchEnding::Complete;
    WriteOutcome refusal = WriteOutcome::Confirmed;
    std::string addressLine; // the address line as read, for the pair that stopped the run
    int lineNumber = 0;      // counted from 1
    std::int32_t value = 0;  // the value a register cannot hold, for ValueOutOfRange
    int pairsWritten = 0;
};

// One write the PCS answered, confirmed or not.
struct WriteReport {
    std::int32_t address = 0;
    std::int32_t value = 0;
    WriteOutcome outcome = WriteOutcome::Failed;
};
