// What an update session reports, as values, for a front end to put into its own words.
// Every call comes from the event loop; none may destroy the session.
#pragma once

#include "modbus/HandshakeOutcome.h"
#include "server/FirmwareStream.h"
#include "server/ServerStartOutcome.h"

#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <vector>

struct PcsTransferOutcome {
    std::uint32_t pcs = 0; // network order
    FirmwareStreamResult result;
    std::chrono::milliseconds took{0};
    // The update server's address the PCS connected to, or else was told (network order).
    std::uint32_t local = 0;
};

class UpdateSessionListener {
public:
    virtual ~UpdateSessionListener() = default;

    // `local` in network order; `moving` when a handshake moved the server there.
    virtual void OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) = 0;
    virtual void OnClientJoined(const sockaddr_in& peer) = 0;
    virtual void OnClientRefused(const sockaddr_in& peer) = 0;
    // A text that a connected PCS (network order) sent, in UTF-8 and safe to show as it is:
    // its control characters come escaped (see DisplaySafeText).
    virtual void OnClientText(std::uint32_t pcs, const std::string& text) = 0;

    virtual void OnCodeAccepted() = 0;
    // The PCS answered the update server's own address (moved false) or another one, where
    // the server now listens (moved true).
    virtual void OnServerPlaced(std::uint32_t pcs, std::uint32_t local, bool moved) = 0;
    // The update server is about to move to this address for the PCS.
    virtual void OnServerMoving(std::uint32_t pcs, std::uint32_t local) = 0;
    virtual void OnAccessAnnounced(std::uint32_t pcs, const std::string& adapterAddress) = 0;
    virtual void OnHandshakeFinished(const HandshakeOutcome& outcome) = 0;

    virtual void OnTransferProgress(std::uint32_t pcs, std::uint64_t acknowledged) = 0;
    virtual void OnTransferFinished(const PcsTransferOutcome& outcome) = 0;
};
