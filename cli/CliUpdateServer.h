// The update server as the command line runs it: on one local address, the PCS the only peer
// let in, every join, refusal and status text reported as it happens.
#pragma once

#include "cli/EventOutput.h"
#include "server/UpdateServerOwner.h"
#include "server/serverSocket.h"

#include <cstdint>
#include <memory>
#include <optional>

class CliUpdateServer : public UpdateServerOwner {
public:
    CliUpdateServer(std::uint32_t pcs, EventOutput& output) : m_pcs(pcs), m_output(output) {}

    // Listens on port 6000 of `local` (network order), closing a server already running
    // elsewhere first; reports the outcome and returns whether it listens.
    bool Start(std::uint32_t local);
    std::optional<std::uint32_t> Address() const { return m_address; }
    // The newest open connection from the PCS, or null.
    std::shared_ptr<CClientSocket> PcsConnection();

    bool IsUpdatePeer(const sockaddr_in& peer) override;
    void ReportClientJoin(sockaddr_in peer) override;
    void ReportClientRefused(sockaddr_in peer) override;
    void ReportClientText(const std::string& text) override;

private:
    void ReportServer(const char* text, bool listening);

    std::uint32_t m_pcs;
    EventOutput& m_output;
    std::unique_ptr<serverSocket> m_server;
    std::optional<std::uint32_t> m_address;
};
