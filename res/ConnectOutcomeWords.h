// The words for how a connection to a PCS's Modbus port came out, as the batch link and the
// probes see it: a row for each outcome, a column for each front end and for the service
// record.
#pragma once

#include "modbus/ModbusLink.h"

struct ConnectOutcomeWords {
    // The window's box. A refusal keeps the text of a link that did not answer, now shown at
    // once.
    const char* window = "";
    const char* cli = "";
    // The command line names the limit that ran out after its words.
    bool cliNamesLimit = false;
    // Why, in a few words, for the command line's table.
    const char* reason = "";
    const char* journalWord = "";
    int exitStatus = 0;
};

// An empty row for a value that has none.
ConnectOutcomeWords WordsFor(ConnectOutcome outcome);
