// The update session: the update servers and the connections they accepted, the handshake
// runs that grant PCS access, and the firmware streams of an update, all driven by the
// event loop. It owns what the original program kept program-wide (the server, the adapter
// cursor) and reports through its listener. Stop() ends every run and stream at once.
#pragma once

#include "modbus/AdapterCursor.h"
#include "platform/FirmwareImage.h"
#include "server/UpdateServerOwner.h"
#include "server/serverSocket.h"
#include "session/FirmwareTransfer.h"
#include "session/HandshakeRun.h"
#include "session/UpdateSessionListener.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A PCS's TCP acknowledges bytes that the PCS itself reads only later, from its receive
// buffer: one that rejects the file, or fails while reading on, resets the connection within
// this or closes once it has all. A few seconds: long enough for a PCS to read on through
// what its buffer held; short enough that a PCS which keeps its connection does not hold up
// the result.
inline constexpr std::chrono::milliseconds kFirmwareSettleLimit{2'000};

struct UpdateSessionSettings {
    ProbeLimits handshake;
    // A PCS erasing its flash may pause for tens of seconds.
    std::chrono::milliseconds stallLimit{60'000};
    std::chrono::milliseconds settleLimit = kFirmwareSettleLimit;
};

class UpdateSession : private UpdateServerOwner {
public:
    // Decides who may connect to the update server besides the PCS granted access.
    using PeerFilter = std::function<bool(const sockaddr_in& peer)>;

    UpdateSession(UpdateSessionListener& listener, UpdateSessionSettings settings,
                  PeerFilter isExpectedPeer);
    ~UpdateSession() override;
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // Opens the update server on port 6000 of `local` (network order), closing every one
    // before with its connections and dropping every grant.
    ServerStartOutcome StartServer(std::uint32_t local);
    // The address the update server was last opened on.
    std::optional<std::uint32_t> ServerAddress() const;

    // False while a run for the same PCS is under way. Runs for different PCS may overlap; a
    // code this session checked before is not checked again.
    bool StartHandshake(HandshakeRequest request);
    std::size_t HandshakesRunning() const { return m_handshakes.size(); }

    // Streams the file to the PCS (network order) on its newest open connection accepted
    // after its grant, at its own pace; without one the stream ends at once as not connected
    // back. A stream starts and ends as sent only while the file is as it was read for its
    // digest. The grant is used up, whatever the outcome. False without a grant.
    bool StartStream(std::uint32_t pcs, std::shared_ptr<const FirmwareImage> firmware);
    // Forgets the PCS's grant: a PCS whose later handshake failed gets nothing.
    void DropGrant(std::uint32_t pcs);
    // Whether the PCS (network order) has an open connection accepted after its grant.
    bool IsConnectedSinceGrant(std::uint32_t pcs);

    // Ends every handshake and stream and closes the server with its connections; nothing more
    // is sent to any PCS.
    void Stop();
    // Sees the Modbus frames of every handshake, with the PCS (network order) they go to.
    using FrameTap =
        std::function<void(std::uint32_t pcs, FrameDirection, std::span<const std::uint8_t>)>;
    void SetFrameTap(FrameTap tap) { m_tap = std::move(tap); }

private:
    struct Stream;

    bool IsUpdatePeer(const sockaddr_in& peer) override;
    void ReportClientJoin(sockaddr_in peer) override;
    void ReportClientRefused(sockaddr_in peer) override;
    void ReportClientText(const sockaddr_in& peer, const std::string& text) override;

    struct Grant {
        // The address the PCS was told to connect back to (network order).
        std::uint32_t told = 0;
        // For each update server, the accept number its connection back must reach.
        std::map<std::uint32_t, std::uint64_t> firstAccepts;
    };

    ServerStartOutcome OpenServer(std::uint32_t local, bool moving);
    bool PlaceServer(std::uint32_t pcs, std::uint32_t local, int position);
    bool IsServed(std::uint32_t local) const;
    void OnCodeChecked(const std::string& typed, bool matches);
    void OnHandshakeFinished(const HandshakeOutcome& outcome);
    void GrantAccess(std::uint32_t pcs);
    void ClearGrants();
    std::shared_ptr<CClientSocket> ConnectionSinceGrant(std::uint32_t pcs);
    std::shared_ptr<CClientSocket> TakeGrant(std::uint32_t pcs);
    void StartTransfer(std::uint32_t pcs, std::shared_ptr<CClientSocket> connection,
                       std::shared_ptr<const FirmwareImage> firmware);
    void OnTransferFinished(std::uint32_t pcs, const FirmwareStreamResult& result);

    UpdateSessionListener& m_listener;
    UpdateSessionSettings m_settings;
    PeerFilter m_isExpectedPeer;
    // An update server for each local address a PCS was told, so that a PCS found behind
    // another adapter leaves the connections of those granted before alone; all of them go
    // when the server is started again. Keeps the framework's lower-case name.
    std::map<std::uint32_t, std::unique_ptr<serverSocket>> m_serverSockets;
    std::optional<std::uint32_t> m_serverAddress;
    // Where each PCS under way was told to connect back.
    std::map<std::uint32_t, std::uint32_t> m_told;
    // One for each PCS: a PCS of the wrong model must not move the search of the others.
    std::map<std::uint32_t, AdapterCursor> m_adapterCursors;
    std::map<std::uint32_t, std::unique_ptr<HandshakeRun>> m_handshakes;
    // Runs that have ended, kept to the next turn of the loop: one may still be on the stack,
    // below a box that let a stop in.
    std::vector<std::unique_ptr<HandshakeRun>> m_endedHandshakes;
    QTimer m_reapHandshakes;
    std::map<std::uint32_t, Stream> m_streams;
    std::map<std::uint32_t, Grant> m_grants;
    std::vector<std::uint32_t> m_grantOrder;
    FrameTap m_tap;
    // The last code checked against the record and whether it matched, kept for the
    // session's life and wiped at its end.
    std::string m_checkedCode;
    bool m_checkedCodeMatches = false;
};
