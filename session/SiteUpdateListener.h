// What a site update reports, as values, for a front end to put into its own words: where the
// update server is, whether the code matched, each PCS's phase, progress and one outcome, and
// the end of the job. Every call comes from the event loop; none may destroy the job.
#pragma once

#include "session/SitePcsOutcome.h"
#include "session/UpdateSessionListener.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class SitePhase {
    ServerMoving,    // the update server is about to open at `local`
    ServerPlaced,    // the PCS answered at `local`; `moved` when not the first address
    AccessAnnounced, // the access message goes out from `local`
    AccessGiven,     // `handshake` says how
    ConnectedBack,
    Receiving,
    WatchingBack,
};

struct SitePhaseReport {
    std::uint32_t pcs = 0; // network order
    SitePhase phase = SitePhase::ServerPlaced;
    std::uint32_t local = 0; // network order
    bool moved = false;
    std::optional<HandshakeOutcome> handshake;
};

class SiteUpdateListener {
public:
    virtual ~SiteUpdateListener() = default;

    // The whole job's: `local` in network order; `moving` when a handshake moved it there.
    virtual void OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) = 0;
    // Once for the job; a code that does not match contacts no PCS.
    virtual void OnCodeChecked(bool matches) = 0;
    // A host that is no PCS of the job tried the update server.
    virtual void OnPeerRefused(std::uint32_t peer) = 0;

    virtual void OnPhase(const SitePhaseReport& report) = 0;
    // A text the PCS sent, safe to show as it is (see DisplaySafeText).
    virtual void OnPcsText(std::uint32_t pcs, const std::string& text) = 0;
    virtual void OnProgress(std::uint32_t pcs, std::uint64_t acknowledged) = 0;
    virtual void OnOutcome(const SitePcsOutcome& outcome) = 0;
    // A staged update's first group is updated and `others` PCS wait for Continue(),
    // Decline() or Stop(); only when the settings ask for it.
    virtual void OnFirstGroupDone(std::size_t /*others*/) {}
    // Every PCS of the job has its outcome, in the order they were named.
    virtual void OnFinished(const std::vector<SitePcsOutcome>& outcomes) = 0;
};
