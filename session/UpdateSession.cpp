#include "session/UpdateSession.h"

#include "session/DottedText.h"

#include "platform/AsyncSocket.h"
#include "platform/SecretMemory.h"
#include "platform/TextCodec.h"
#include "server/UpdateServerPort.h"

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// In constant time, as the check against the record is.
bool IsSameSecret(const std::string& left, const std::string& right) {
    if (left.size() != right.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t index = 0; index < left.size(); ++index)
        difference |= static_cast<unsigned char>(left[index] ^ right[index]);
    return difference == 0;
}

// The update server's address that a connection reached: the one a server on every address
// took it on, too.
std::uint32_t LocalAddressOf(const CClientSocket& connection) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(connection.m_hSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return local.sin_addr.s_addr;
}

} // namespace

// One PCS's transfer under way.
struct UpdateSession::Stream {
    std::shared_ptr<const FirmwareImage> firmware;
    Clock::time_point started = Clock::now();
    // The update server's address the PCS connected to, or else was told.
    std::uint32_t local = 0;
    std::unique_ptr<FirmwareTransfer> transfer;
};

UpdateSession::UpdateSession(UpdateSessionListener& listener, UpdateSessionSettings settings,
                             PeerFilter isExpectedPeer)
    : m_listener(listener), m_settings(settings), m_isExpectedPeer(std::move(isExpectedPeer)) {
    m_reapHandshakes.setSingleShot(true);
    m_reapHandshakes.setInterval(0);
    QObject::connect(&m_reapHandshakes, &QTimer::timeout, &m_reapHandshakes,
                     [this] { m_endedHandshakes.clear(); });
}

UpdateSession::~UpdateSession() {
    WipeSecret(m_checkedCode);
    // Nothing is reported from here: the listener may be on its way out too.
    m_handshakes.clear();
    m_streams.clear();
}

ServerStartOutcome UpdateSession::StartServer(std::uint32_t local) {
    // The old servers let go of their ports and connections before the new one binds, and no
    // grant outlives the connections it was for.
    m_serverSockets.clear();
    m_serverAddress.reset();
    ClearGrants();
    return OpenServer(local, false);
}

ServerStartOutcome UpdateSession::OpenServer(std::uint32_t local, bool moving) {
    ServerStartOutcome outcome = ServerStartOutcome::Listening;
    auto server = std::make_unique<serverSocket>();
    server->SetOwner(this);
    if (!server->Create(UPDATE_SERVER_PORT, SOCK_STREAM, FD_ALL_EVENTS, DottedText(local).c_str()))
        outcome = ServerStartOutcome::BindFailed;
    else if (::listen(server->m_hSocket, UPDATE_SERVER_BACKLOG) != 0)
        outcome = ServerStartOutcome::ListenFailed;
    if (outcome == ServerStartOutcome::Listening) {
        m_serverSockets[local] = std::move(server);
        m_serverAddress = local;
    }
    // A server that failed lets go of its socket before anyone hears of it.
    server.reset();
    m_listener.OnServerStarted(outcome, local, moving);
    return outcome;
}

std::optional<std::uint32_t> UpdateSession::ServerAddress() const {
    return m_serverAddress;
}

bool UpdateSession::StartHandshake(HandshakeRequest request) {
    const std::uint32_t pcs = request.pcs;
    if (m_handshakes.count(pcs) != 0)
        return false;
    // A site's handshakes share one code: it is checked once, slowly, not once for each PCS.
    if (!m_checkedCode.empty() && IsSameSecret(request.typedCode, m_checkedCode))
        request.knownCodeMatches = m_checkedCodeMatches;
    auto run = std::make_unique<HandshakeRun>(
        std::move(request), m_adapterCursors[pcs], m_settings.handshake,
        HandshakeRun::Hooks{
            [this](const std::string& typed, bool matches) { OnCodeChecked(typed, matches); },
            [this, pcs](std::uint32_t local, int position) {
                return PlaceServer(pcs, local, position);
            },
            [this, pcs](const std::string& adapter) { m_listener.OnAccessAnnounced(pcs, adapter); },
            [this](const HandshakeOutcome& outcome) {
                OnHandshakeFinished(outcome);
            }});
    if (m_tap)
        run->SetFrameTap(
            [this, pcs](FrameDirection direction, std::span<const std::uint8_t> bytes) {
                m_tap(pcs, direction, bytes);
            });
    // The run has its own copy of the code.
    WipeSecret(request.typedCode);
    HandshakeRun& started = *run;
    m_handshakes[pcs] = std::move(run);
    started.Start();
    return true;
}

void UpdateSession::OnCodeChecked(const std::string& typed, bool matches) {
    WipeSecret(m_checkedCode);
    m_checkedCode = typed;
    m_checkedCodeMatches = matches;
    if (matches)
        m_listener.OnCodeAccepted();
}

// A server that already listens where the PCS answered stays: restarting it would drop the
// connections of the PCS given access before. Elsewhere one more server opens beside the
// others, whose PCS may be connected back already.
bool UpdateSession::PlaceServer(std::uint32_t pcs, std::uint32_t local, int position) {
    const bool moved = position != 0;
    if (moved && !IsServed(local)) {
        m_listener.OnServerMoving(pcs, local);
        if (OpenServer(local, true) != ServerStartOutcome::Listening)
            return false;
    }
    if (m_serverSockets.empty())
        return false;
    m_told[pcs] = local;
    m_listener.OnServerPlaced(pcs, local, moved);
    return true;
}

// A server on every address takes the connections to this one too.
bool UpdateSession::IsServed(std::uint32_t local) const {
    return m_serverSockets.count(local) != 0 || m_serverSockets.count(INADDR_ANY) != 0;
}

void UpdateSession::OnHandshakeFinished(const HandshakeOutcome& outcome) {
    const auto ended = m_handshakes.find(outcome.pcs);
    m_endedHandshakes.push_back(std::move(ended->second));
    m_handshakes.erase(ended);
    m_reapHandshakes.start();
    if (outcome.ending == HandshakeEnding::AccessSent)
        GrantAccess(outcome.pcs);
    m_told.erase(outcome.pcs);
    m_listener.OnHandshakeFinished(outcome);
}

// Only a connection accepted after the grant counts: an older one may be a stale session or
// another host that had the address before.
void UpdateSession::GrantAccess(std::uint32_t pcs) {
    if (m_serverSockets.empty())
        return;
    if (m_grants.count(pcs) == 0)
        m_grantOrder.push_back(pcs);
    Grant& grant = m_grants[pcs];
    grant.told = m_told[pcs];
    grant.firstAccepts.clear();
    for (const auto& [local, server] : m_serverSockets)
        grant.firstAccepts[local] = server->NextAcceptNumber();
}

void UpdateSession::ClearGrants() {
    m_grants.clear();
    m_grantOrder.clear();
}

// The newest connection back on the server the PCS was told, else on any other; a server
// opened after the grant has only connections accepted after it.
std::shared_ptr<CClientSocket> UpdateSession::ConnectionSinceGrant(std::uint32_t pcs) {
    const auto grant = m_grants.find(pcs);
    if (grant == m_grants.end())
        return nullptr;
    std::shared_ptr<CClientSocket> found;
    for (const auto& [local, server] : m_serverSockets) {
        std::shared_ptr<CClientSocket> newest = server->NewestOpenConnectionFrom(pcs);
        const auto first = grant->second.firstAccepts.find(local);
        const std::uint64_t since = first == grant->second.firstAccepts.end() ? 0 : first->second;
        if (newest && newest->GetAcceptNumber() >= since && (!found || local == grant->second.told))
            found = std::move(newest);
    }
    return found;
}

bool UpdateSession::StartStream(std::uint32_t pcs, std::shared_ptr<const FirmwareImage> firmware) {
    if (m_grants.count(pcs) == 0 || m_streams.count(pcs) != 0)
        return false;
    StartTransfer(pcs, TakeGrant(pcs), std::move(firmware));
    return true;
}

void UpdateSession::DropGrant(std::uint32_t pcs) {
    m_grants.erase(pcs);
    std::erase(m_grantOrder, pcs);
}

bool UpdateSession::IsConnectedSinceGrant(std::uint32_t pcs) {
    return ConnectionSinceGrant(pcs) != nullptr;
}

// The connection to send on, if any; the stream's record of where the PCS was served.
std::shared_ptr<CClientSocket> UpdateSession::TakeGrant(std::uint32_t pcs) {
    std::shared_ptr<CClientSocket> connection = ConnectionSinceGrant(pcs);
    Stream& stream = m_streams[pcs];
    stream.local = connection ? LocalAddressOf(*connection) : m_grants[pcs].told;
    DropGrant(pcs);
    return connection;
}

void UpdateSession::StartTransfer(std::uint32_t pcs, std::shared_ptr<CClientSocket> connection,
                                  std::shared_ptr<const FirmwareImage> firmware) {
    Stream& stream = m_streams[pcs];
    stream.firmware = std::move(firmware);
    stream.started = Clock::now();
    if (!connection) {
        FirmwareStreamResult none;
        none.outcome = FirmwareStreamOutcome::NoConnection;
        OnTransferFinished(pcs, none);
        return;
    }
    const FirmwareImage& file = *stream.firmware;
    // The digest the engineer checked holds for the file as it was read, not as it is now.
    if (!file.IsUnchanged()) {
        ResetOnClose(connection->m_hSocket);
        connection->Close();
        FirmwareStreamResult changed;
        changed.outcome = FirmwareStreamOutcome::FileChanged;
        OnTransferFinished(pcs, changed);
        return;
    }
    stream.transfer = std::make_unique<FirmwareTransfer>(
        file.Descriptor(), static_cast<std::uint64_t>(file.Size()), std::move(connection),
        FirmwareTransfer::Limits{m_settings.stallLimit, m_settings.settleLimit},
        FirmwareTransfer::Hooks{[this, pcs](std::uint64_t acknowledged) {
                                    m_listener.OnTransferProgress(pcs, acknowledged);
                                },
                                [this, pcs](const FirmwareStreamResult& result) {
                                    OnTransferFinished(pcs, result);
                                }});
    stream.transfer->Start();
}

void UpdateSession::OnTransferFinished(std::uint32_t pcs, const FirmwareStreamResult& result) {
    const auto found = m_streams.find(pcs);
    PcsTransferOutcome outcome{
        pcs, result,
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - found->second.started),
        found->second.local};
    // The file is read while it is sent: a file rewritten meanwhile reaches the PCS mixed.
    if (result.outcome == FirmwareStreamOutcome::Sent && !found->second.firmware->IsUnchanged())
        outcome.result.outcome = FirmwareStreamOutcome::FileChanged;
    // The transfer is reporting its end as its last step: it may go now.
    m_streams.erase(found);
    m_listener.OnTransferFinished(outcome);
}

void UpdateSession::Stop() {
    while (!m_handshakes.empty())
        m_handshakes.begin()->second->Stop();
    while (!m_streams.empty()) {
        const auto first = m_streams.begin();
        if (first->second.transfer)
            first->second.transfer->Stop();
        else
            m_streams.erase(first);
    }
    // No PCS may connect to a server that nobody serves any more.
    m_serverSockets.clear();
    m_serverAddress.reset();
    ClearGrants();
}

bool UpdateSession::IsUpdatePeer(const sockaddr_in& peer) {
    return m_grants.count(peer.sin_addr.s_addr) != 0 || m_isExpectedPeer(peer);
}

void UpdateSession::ReportClientJoin(sockaddr_in peer) {
    m_listener.OnClientJoined(peer);
}

void UpdateSession::ReportClientRefused(sockaddr_in peer) {
    m_listener.OnClientRefused(peer);
}

// Escaped once here for every front end, the JSON events too: JSON's own escapes vanish
// again in a script that prints the field (jq -r), and a raw escape would reach its terminal.
void UpdateSession::ReportClientText(const sockaddr_in& peer, const std::string& text) {
    m_listener.OnClientText(peer.sin_addr.s_addr, DisplaySafeText(text));
}
