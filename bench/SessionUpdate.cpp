#include "SessionUpdate.h"

#include "EventLoopWait.h"

#include <algorithm>
#include <arpa/inet.h>
#include <stdexcept>

namespace {

std::uint32_t NetworkOrder(const std::string& address) {
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        throw std::runtime_error("not an IPv4 address: " + address);
    return parsed.s_addr;
}

} // namespace

SessionUpdate::SessionUpdate(const std::string& serverAddress,
                             const std::vector<std::string>& pcsAddresses)
    : m_server(NetworkOrder(serverAddress)),
      m_session(*this, UpdateSessionSettings{}, [this](const sockaddr_in& peer) {
          return m_expected.count(peer.sin_addr.s_addr) != 0;
      }) {
    for (const std::string& address : pcsAddresses)
        m_pcs.push_back(NetworkOrder(address));
    m_expected.insert(m_pcs.begin(), m_pcs.end());
    if (m_session.StartServer(m_server) != ServerStartOutcome::Listening)
        throw std::runtime_error("the update server did not start on " + serverAddress);
}

void SessionUpdate::GrantAccess(const std::string& accessCode, std::chrono::milliseconds limit) {
    m_handshakes.clear();
    for (std::uint32_t pcs : m_pcs)
        if (!m_session.StartHandshake({accessCode, pcs, LocalAddressList{m_server}}))
            throw std::runtime_error("a handshake did not start");
    RunEventsUntil(
        [this] {
            return m_session.HandshakesRunning() == 0 &&
                   std::all_of(m_pcs.begin(), m_pcs.end(), [this](std::uint32_t pcs) {
                       return m_session.IsConnectedSinceGrant(pcs);
                   });
        },
        limit, "the grant and connection of every PCS");
    for (const HandshakeOutcome& outcome : m_handshakes)
        if (outcome.ending != HandshakeEnding::AccessSent)
            throw std::runtime_error("a handshake did not send the code");
}

void SessionUpdate::Send(const std::string& firmwarePath, std::chrono::milliseconds limit) {
    m_finished = false;
    m_session.StartUpdate(std::make_shared<const FirmwareImage>(firmwarePath));
    RunEventsUntil([this] { return m_finished; }, limit, "the end of the update");
    for (const PcsTransferOutcome& outcome : m_outcomes)
        if (outcome.result.outcome != FirmwareStreamOutcome::Sent)
            throw std::runtime_error("a transfer did not end as sent");
}

void SessionUpdate::OnHandshakeFinished(const HandshakeOutcome& outcome) {
    m_handshakes.push_back(outcome);
}

void SessionUpdate::OnUpdateFinished(const std::vector<PcsTransferOutcome>& outcomes) {
    m_outcomes = outcomes;
    m_finished = true;
}
