// How one run of the update access handshake ended, for the front end to put into words.
#pragma once

#include <string>

enum class HandshakeEnding {
    WrongPassword,
    SocketLayerFailed, // the socket layer did not start
    NoLocalName,
    NoLocalAddress,
    NoSocket,
    WaitFailed,
    TimedOut,              // the PCS was not reached from the adapter tried
    NoAdapterMatched,      // the address list ended without a PCS of the right model
    SearchPastLastAdapter, // every position up to the last one that counts was tried
    AdapterAddressZero,    // the matched address reads as 0.x.x.x
    AccessSent,
    AccessSendFailed,
};

struct HandshakeOutcome {
    HandshakeEnding ending = HandshakeEnding::WrongPassword;
    std::string adapterAddress; // the local address the PCS answered, once it did
};
