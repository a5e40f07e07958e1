/*
 * Runs one listening socket for a single PCS and turns what the socket reports into text lines
 * with matching events. Start builds the socket, and until it has succeeded PcsConnection returns
 * null. The callbacks format the peer's address and hand it to the shared output.
 */
#include "cli/CliUpdateServer.h"

#include "cli/Ipv4Text.h"
#include "res/Messages.h"
#include "server/UpdateServerPort.h"

bool CliUpdateServer::Start(std::uint32_t local) {
    // Chosen before the reset below, after which m_server could no longer tell a restart from a
    // first start.
    const char* listening = m_server ? Messages::ServerReinstituted : Messages::ServerEstablished;
    // The old server lets go of its port and connections before the new one binds.
    m_server.reset();
    // Cleared before any step can fail, so a failed start leaves Address() null and its event
    // without an address.
    m_address.reset();
    if (!AfxSocketInit()) {
        ReportServer(Messages::SocketInitFailed, false);
        return false;
    }
    m_server = std::make_unique<serverSocket>();
    m_server->SetOwner(this);
    if (!m_server->Create(UPDATE_SERVER_PORT, SOCK_STREAM, FD_ALL_EVENTS,
                          FormatIpv4(local).c_str())) {
        m_server.reset();
        ReportServer(Messages::ServerEstablishFailed, false);
        return false;
    }
    if (::listen(m_server->m_hSocket, UPDATE_SERVER_BACKLOG) != 0) {
        m_server.reset();
        ReportServer(Messages::ServerListenFailed, false);
        return false;
    }
    // Set before the report, which adds the address only when there is one.
    m_address = local;
    ReportServer(listening, true);
    return true;
}

std::shared_ptr<CClientSocket> CliUpdateServer::PcsConnection() {
    return m_server ? m_server->NewestOpenConnectionFrom(m_pcs) : nullptr;
}

bool CliUpdateServer::IsUpdatePeer(const sockaddr_in& peer) {
    // Both addresses are in network order, so they compare without conversion.
    return peer.sin_addr.s_addr == m_pcs;
}

void CliUpdateServer::ReportClientJoin(sockaddr_in peer) {
    const std::string address = FormatIpv4(peer.sin_addr.s_addr);
    m_output.Report(address + Messages::ClientJoined, Event("join").Text("peer", address));
}

void CliUpdateServer::ReportClientRefused(sockaddr_in peer) {
    const std::string address = FormatIpv4(peer.sin_addr.s_addr);
    m_output.Report(address + Messages::ClientRefused, Event("refused").Text("peer", address));
}

void CliUpdateServer::ReportClientText(const std::string& text) {
    m_output.Report(text, Event("pcs_text").Text("text", text));
}

void CliUpdateServer::ReportServer(const char* text, bool listening) {
    JsonObject event = Event("server");
    if (m_address)
        event.Text("address", FormatIpv4(*m_address));
    m_output.Report(text, event.Text("text", text).Flag("listening", listening));
}
