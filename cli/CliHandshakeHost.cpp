/*
 * Answers the handshake's questions from the command line's arguments and moves the update server
 * as the handshake decides. LocalHostAddresses remembers the list it hands out, and
 * KeepUpdateServer later uses its first entry, so the search has to come before it.
 */
#include "cli/CliHandshakeHost.h"

#include "access/AccessCodeSetting.h"
#include "res/Messages.h"

#include <cstring>

bool CliHandshakeHost::IsAccessCode(const std::string& typed) const {
    // Without a stored record no code matches.
    const std::optional<AccessCodeRecord> record = LoadAccessCodeRecord();
    return record && MatchesAccessCode(typed, *record);
}

std::uint32_t CliHandshakeHost::ReadPcsAddress() {
    // m_pcs is in network order; the handshake gets it in host order.
    return ntohl(m_pcs);
}

// With --server-ip the search tries that address alone, so the server never moves.
std::optional<LocalAddressList> CliHandshakeHost::LocalHostAddresses() {
    const std::optional<LocalAddressList> addresses =
        m_serverAddress ? LocalAddressList{*m_serverAddress} : LocalIPv4Addresses();
    if (addresses)
        m_searched = *addresses;
    return addresses;
}

void CliHandshakeHost::KeepUpdateServer() {
    // A server already at the first searched address is left running and not started again.
    if (!m_searched.empty() && m_server.Address() != m_searched.front())
        m_server.Start(m_searched.front());
    Report(Messages::ServerIpNormal);
}

void CliHandshakeHost::MoveUpdateServer(const std::array<std::uint8_t, 4>& octets) {
    std::uint32_t local = 0;
    // Copying the bytes keeps their order, which gives the address in network order.
    std::memcpy(&local, octets.data(), sizeof local);
    m_server.Start(local);
    Report(Messages::ServerIpCheckSuccess);
}

void CliHandshakeHost::AnnounceAccess(const std::string& adapterAddress) {
    // The code itself is never shown.
    m_output.Report(Messages::MaskedAccessCode + adapterAddress,
                    Event("access").Text("local", adapterAddress));
}

void CliHandshakeHost::Report(const char* text) {
    m_output.Report(text, Event("server_address").Text("text", text));
}
