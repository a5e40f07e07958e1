// The firmware update of a site, from the typed code to each PCS's last word: the update
// server, the code checked once for the whole site, the handshakes (the first alone until the
// code is known, then side by side), each PCS's stream as soon as it connects back, the watch
// for its return when asked, and its line of the service record. Every PCS named ends with
// exactly one outcome, also one never reached. kestrel-cli runs it in one go; the window step
// by step, as its buttons ask.
#pragma once

#include "platform/FirmwareImage.h"
#include "session/ComebackWatch.h"
#include "session/JobJournal.h"
#include "session/SiteUpdateListener.h"
#include "session/UpdateSession.h"

#include <QTimer>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct SiteUpdateSettings {
    UpdateSessionSettings session;
    // How long each PCS given access has to connect back; its stream starts at once when it does.
    std::chrono::milliseconds connectBackWait{60'000};
    // How long to watch each PCS that took the whole file restart and come back; none: not.
    std::optional<std::chrono::milliseconds> waitBack;
    // The one local address the search tries and the server listens on; none for this PC's own.
    std::optional<std::uint32_t> serverAddress;
    // In one go, staged: the first this many PCS named are updated whole before any other is
    // contacted, and the others start only once all of them succeeded; 0: all at once.
    std::size_t firstGroup = 0;
    // The others wait for Continue() after the first group.
    bool askAfterFirstGroup = false;
    // Once this many PCS of the run have failed no further PCS is contacted; none: no limit.
    std::optional<std::size_t> failureLimit;
};

class SiteUpdate : private UpdateSessionListener {
public:
    // Handshakes run side by side, this many at most.
    static constexpr std::size_t kHandshakesAtOnce = 8;

    // Besides the PCS of the job, `isExpectedPeer` may let others reach the update server.
    SiteUpdate(SiteUpdateListener& listener, SiteUpdateSettings settings, JobJournal& journal,
               UpdateSession::PeerFilter isExpectedPeer = nullptr);
    ~SiteUpdate() override;
    SiteUpdate(const SiteUpdate&) = delete;
    SiteUpdate& operator=(const SiteUpdate&) = delete;

    // The whole job in one go: the server, access for every PCS, and each one's stream of
    // `firmware` once it connects back.
    void Run(const std::vector<std::uint32_t>& pcs, std::string code,
             std::shared_ptr<const FirmwareImage> firmware);

    // Step by step: the server where the engineer says.
    ServerStartOutcome StartServer(std::uint32_t local);
    // Access for these PCS, staged as SetStages last said: the first group alone, the others
    // held back. Each stream waits for StartUpdate. A staged run's PCS are its own: PCS of an
    // earlier run held back or given access, and left out of this one, end as not started.
    // False while handshakes run.
    bool GiveAccess(const std::vector<std::uint32_t>& pcs, std::string code);
    // Streams to every PCS of the job given access, at once, whether connected back or not.
    // False when none was.
    bool StartUpdate(std::shared_ptr<const FirmwareImage> firmware);
    // How long the streams started from now on watch their PCS come back; none: not watched.
    void SetWaitBack(std::optional<std::chrono::milliseconds> wait) { m_settings.waitBack = wait; }
    // The stages of the next GiveAccess: its first group alone, then the rest once that group
    // is updated; and the failures after which no further PCS is contacted.
    void SetStages(std::size_t firstGroup, std::optional<std::size_t> failureLimit) {
        m_settings.firstGroup = firstGroup;
        m_settings.failureLimit = failureLimit;
    }
    // The file the records of PCS given no access name, until an update names its own.
    void SetRecordedFirmware(JobFile firmware) { m_recorded = std::move(firmware); }

    // The PCS after the first group start, or end as not started, when the job waits for
    // the front end's word.
    void Continue();
    void Decline();
    // Some PCS wait for the first group to be updated before their handshake.
    bool HoldsPcsBack() const { return !m_held.empty(); }

    bool HandshakesRunning() const { return m_session.HandshakesRunning() != 0; }
    // Ends everything at once: nothing more is sent, and every PCS still under way ends as
    // stopped, with its record; one held back for later ends as not started.
    void Stop();
    void SetFrameTap(UpdateSession::FrameTap tap) { m_session.SetFrameTap(std::move(tap)); }

private:
    struct Pcs;

    void Join(const std::vector<std::uint32_t>& pcs);
    void EndLeftOut(const std::vector<std::uint32_t>& pcs);
    void HoldAllButFirstGroup();
    void WeighOutcome(const Pcs& state);
    void OnFirstGroupUpdated();
    void Release();
    void EndNotContacted(NotStartedReason reason);
    void StartHandshakes();
    void EndWithoutServer();
    void TakeCode(std::string& code);
    void StreamWhenConnected(std::uint32_t pcs);
    void Stream(std::uint32_t pcs, std::shared_ptr<const FirmwareImage> firmware);
    void OnConnectBackWaitOver(std::uint32_t pcs);
    void Conclude(Pcs& state);
    void FinishWhenDone();
    Pcs* Find(std::uint32_t pcs);

    void OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) override;
    void OnClientJoined(const sockaddr_in& peer) override;
    void OnClientRefused(const sockaddr_in& peer) override;
    void OnClientText(std::uint32_t pcs, const std::string& text) override;
    void OnCodeAccepted() override;
    void OnServerPlaced(std::uint32_t pcs, std::uint32_t local, bool moved) override;
    void OnServerMoving(std::uint32_t pcs, std::uint32_t local) override;
    void OnAccessAnnounced(std::uint32_t pcs, const std::string& adapterAddress) override;
    void OnHandshakeFinished(const HandshakeOutcome& outcome) override;
    void OnTransferProgress(std::uint32_t pcs, std::uint64_t acknowledged) override;
    void OnTransferFinished(const PcsTransferOutcome& outcome) override;
    void OnBack(const ComebackOutcome& back);

    SiteUpdateListener& m_listener;
    SiteUpdateSettings m_settings;
    JobJournal& m_journal;
    UpdateSession::PeerFilter m_isExpectedPeer;
    std::vector<std::uint32_t> m_order;
    std::map<std::uint32_t, std::unique_ptr<Pcs>> m_pcs;
    std::deque<std::uint32_t> m_waiting; // for their handshake
    // Staged: not to be contacted before the first group is updated.
    std::deque<std::uint32_t> m_held;
    std::size_t m_firstGroupLeft = 0;
    std::size_t m_failed = 0;
    bool m_asking = false;
    std::string m_code;
    std::optional<bool> m_codeMatches;
    // In one go: the file each PCS gets once it connects back.
    std::shared_ptr<const FirmwareImage> m_firmware;
    JobFile m_recorded;
    bool m_startingHandshakes = false;
    bool m_stopping = false;
    bool m_finishSaid = false;
    UpdateSession m_session;
};
