// How one run of the update access handshake ended, for the front end to put into words.
#pragma once

#include <cstdint>
#include <string>

enum class HandshakeEnding {
    WrongPassword,
    NoLocalAddress,
    NoSocket,
    TimedOut,              // the PCS was not reached from the adapter tried
    Refused,               // nothing listens on the PCS's Modbus port
    NoAdapterMatched,      // the address list ended without a PCS of the right model
    SearchPastLastAdapter, // every position up to the last one that counts was tried
    AdapterAddressZero,    // the matched address reads as 0.x.x.x
    ServerNotListening,    // the update server could not be placed where the PCS connects
    AccessSent,
    AccessSendFailed,
    Stopped, // the run was stopped before it ended
};

struct HandshakeOutcome {
    HandshakeEnding ending = HandshakeEnding::WrongPassword;
    std::uint32_t pcs = 0;      // network order
    std::string adapterAddress; // the local address the PCS answered, once it did
    std::string model;          // the identity the PCS gave last, when it gave one
};
