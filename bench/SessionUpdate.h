// The site update without a window, as kestrel-cli drives it: the update server on one
// address, access for every PCS, and each one's stream as soon as it connects back.
#pragma once

#include "session/JobJournal.h"
#include "session/SiteUpdate.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SessionUpdate : private SiteUpdateListener {
public:
    SessionUpdate(const std::string& serverAddress, const std::vector<std::string>& pcsAddresses);
    SessionUpdate(const SessionUpdate&) = delete;
    SessionUpdate& operator=(const SessionUpdate&) = delete;

    // Runs the whole job, calling `firstStream` as the first stream starts; throws unless
    // every PCS ends as updated within `limit`.
    void Run(const std::string& accessCode, const std::string& firmwarePath,
             std::chrono::milliseconds limit, std::function<void()> firstStream);

private:
    void OnServerStarted(ServerStartOutcome, std::uint32_t, bool) override {}
    void OnCodeChecked(bool) override {}
    void OnPeerRefused(std::uint32_t) override {}
    void OnPhase(const SitePhaseReport& report) override;
    void OnPcsText(std::uint32_t, const std::string&) override {}
    void OnProgress(std::uint32_t, std::uint64_t) override {}
    void OnOutcome(const SitePcsOutcome&) override {}
    void OnFinished(const std::vector<SitePcsOutcome>& outcomes) override;

    std::vector<std::uint32_t> m_pcs; // network order
    std::function<void()> m_firstStream;
    std::vector<SitePcsOutcome> m_outcomes;
    bool m_finished = false;
    JobJournal m_journal;
    SiteUpdate m_site;
};
