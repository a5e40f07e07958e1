// How one PCS of a site update ended: how far it got and what came of its last step. Exactly
// one for each PCS the job named.
#pragma once

#include "modbus/ComebackOutcome.h"
#include "modbus/HandshakeOutcome.h"
#include "res/NotStartedWords.h"
#include "session/UpdateSessionListener.h"

#include <cstdint>
#include <optional>

struct SitePcsOutcome {
    std::uint32_t pcs = 0; // network order
    // None when no handshake ended for it: the update server did not start, or a stop came
    // first.
    std::optional<HandshakeOutcome> handshake;
    // Once it was given access and its stream was due.
    std::optional<PcsTransferOutcome> transfer;
    // Once it took the whole file and was watched for its return.
    std::optional<ComebackOutcome> back;
    // The job was stopped before this PCS's story ended.
    bool stopped = false;
    // A staged update never contacted it, and why.
    std::optional<NotStarted> notStarted;

    // Updated, and back when it was watched.
    bool Succeeded() const;
};
