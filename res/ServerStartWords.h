// The words for how opening the update server came out: a row for each outcome, a column for
// each front end.
#pragma once

#include "server/ServerStartOutcome.h"

struct ServerStartWords {
    // The window's box, and its text when a handshake moved the server; where the box has a
    // caption, it shows the error icon too.
    const char* window = "";
    const char* windowMoved = "";
    const char* windowCaption = "";
    // The command line's words, then "address:6000" where cliNamesAddress says so.
    const char* cli = "";
    const char* cliMoved = "";
    bool cliNamesAddress = false;
    int exitStatus = 0;
};

// An empty row for a value that has none.
ServerStartWords WordsFor(ServerStartOutcome outcome);
