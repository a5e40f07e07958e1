// The words for how one PCS's firmware stream ended: a row for each outcome, a column for
// each front end and for the service record.
#pragma once

#include "server/FirmwareStream.h"

// How the window shows a transfer's end when it went to one PCS.
enum class WindowShows {
    Nothing,   // a stop says nothing more
    ListLines, // window, then windowNext, as lines of the list
    Box,       // window in a message box
    FileBox,   // the platform's box for the firmware file and the system's reason
};

struct TransferWords {
    WindowShows shows = WindowShows::Nothing;
    const char* window = "";
    const char* windowNext = "";
    // The PCS's line in the window's list when the update went to several.
    const char* windowSite = "";
    // The command line's report, and the line after it when there is one.
    const char* cli = "";
    const char* cliNext = "";
    // The PCS's word in the command line's table and outcome event, and why it failed.
    const char* word = "";
    const char* reason = "";
    const char* journalWord = "";
    const char* journalText = "";
    int exitStatus = 0;
};

// An empty row for a value that has none.
TransferWords WordsFor(FirmwareStreamOutcome outcome);
