// The update session without a window, as kestrel-cli drives it: the update server on one
// address, a handshake that grants each PCS access and has it connect back, and one update
// that streams the file to all of them at once, each at its own pace.
#pragma once

#include "session/UpdateSession.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class SessionUpdate : private UpdateSessionListener {
public:
    // Throws when the server cannot listen on serverAddress.
    SessionUpdate(const std::string& serverAddress, const std::vector<std::string>& pcsAddresses);
    SessionUpdate(const SessionUpdate&) = delete;
    SessionUpdate& operator=(const SessionUpdate&) = delete;

    // Runs a handshake with accessCode for every PCS and handles events until each has
    // connected to the update server after its grant; throws unless every one sent the code.
    void GrantAccess(const std::string& accessCode, std::chrono::milliseconds limit);
    // Streams the file to every PCS; throws unless each transfer ends as sent.
    void Send(const std::string& firmwarePath, std::chrono::milliseconds limit);

private:
    void OnServerStarted(ServerStartOutcome, std::uint32_t, bool) override {}
    void OnClientJoined(const sockaddr_in&) override {}
    void OnClientRefused(const sockaddr_in&) override {}
    void OnClientText(std::uint32_t, const std::string&) override {}
    void OnCodeAccepted() override {}
    void OnServerPlaced(std::uint32_t, bool) override {}
    void OnServerMoving(std::uint32_t) override {}
    void OnAccessAnnounced(std::uint32_t, const std::string&) override {}
    void OnHandshakeFinished(const HandshakeOutcome& outcome) override;
    void OnTransferProgress(std::uint32_t, std::uint64_t) override {}
    void OnTransferFinished(const PcsTransferOutcome&) override {}
    void OnUpdateFinished(const std::vector<PcsTransferOutcome>& outcomes) override;

    std::uint32_t m_server;           // network order
    std::vector<std::uint32_t> m_pcs; // network order
    std::vector<HandshakeOutcome> m_handshakes;
    std::set<std::uint32_t> m_expected;
    std::vector<PcsTransferOutcome> m_outcomes;
    bool m_finished = false;
    UpdateSession m_session;
};
