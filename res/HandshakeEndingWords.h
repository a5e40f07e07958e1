// The words for how an access handshake ended: a row for each ending, a column for each front
// end and for the service record.
#pragma once

#include "modbus/HandshakeOutcome.h"

// What the command line says after a handshake's words.
enum class HandshakeDetail {
    None,
    Limit, // the connect limit that ran out
    Model, // the model the PCS gave, when it gave one: then in place of the words
};

struct HandshakeEndingWords {
    // The window's box; empty for an ending that shows nothing more (a stop, a server that
    // said why itself). A refusal reads as the wait that the original made of it.
    const char* window = "";
    // Empty where the command line says nothing.
    const char* cli = "";
    HandshakeDetail detail = HandshakeDetail::None;
    // The PCS's word in the command line's table; empty for access given or a stop.
    const char* word = "";
    // Why, in a few words, for the command line's table; empty for access given.
    const char* reason = "";
    // The service record's line for a PCS given no access; empty where there is none.
    const char* journalWord = "";
    const char* journalText = "";
    int exitStatus = 0;
};

// An empty row for a value that has none.
HandshakeEndingWords WordsFor(HandshakeEnding ending);
// As for its ending, but a PCS that gave no identity at all gave no answer: it is not said to
// be of another model.
HandshakeEndingWords WordsFor(const HandshakeOutcome& outcome);
