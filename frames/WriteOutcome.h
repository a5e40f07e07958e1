#pragma once

// How the PCS answered one single-register write.
enum class WriteOutcome {
    Confirmed,     // the reply echoed the value written
    NotRemote,     // the PCS is not in remote operation
    WrongRegister, // the PCS has no such register
    DataRange,     // the value is outside the register's range
    Failed,        // anything else, including a missing or cut-off reply
};
