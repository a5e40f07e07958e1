/*
 * Runs a site update to its end in one blocking call by handling events between its steps. Run
 * first waits for the firmware's digest, then starts the site's job and waits again until
 * OnFinished has stored the outcomes and set the flag. The callbacks and Run share these members
 * without a lock, so they rely on running on the same thread.
 */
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

SiteUpdateSettings SettingsFor(const std::string& serverAddress) {
    SiteUpdateSettings settings;
    settings.serverAddress = NetworkOrder(serverAddress);
    return settings;
}

} // namespace

SessionUpdate::SessionUpdate(const std::string& serverAddress,
                             const std::vector<std::string>& pcsAddresses)
    // The private environment's record; whether it was written is no part of the figure.
    : m_journal("kestrel-bench", [](const std::string&) {}),
      m_site(*this, SettingsFor(serverAddress), m_journal) {
    for (const std::string& address : pcsAddresses)
        m_pcs.push_back(NetworkOrder(address));
}

void SessionUpdate::Run(const std::string& accessCode, const std::string& firmwarePath,
                        std::chrono::milliseconds limit, std::function<void()> firstStream) {
    m_firstStream = std::move(firstStream);
    // Cleared before the job starts, or a second Run would take the previous end for its own.
    m_finished = false;
    auto firmware = std::make_shared<FirmwareImage>(firmwarePath);
    bool hashed = false;
    firmware->Hash([&hashed](FirmwareReading, const std::string&) { hashed = true; });
    RunEventsUntil([&hashed] { return hashed; }, limit, "the firmware's digest");
    m_site.Run(m_pcs, accessCode, firmware);
    RunEventsUntil([this] { return m_finished; }, limit, "the end of the update");
    if (!std::all_of(m_outcomes.begin(), m_outcomes.end(),
                     [](const SitePcsOutcome& outcome) { return outcome.Succeeded(); }))
        throw std::runtime_error("a PCS did not end as updated");
}

void SessionUpdate::OnPhase(const SitePhaseReport& report) {
    // The exchange empties the member before the call, so the callback runs once even when several
    // PCS reach this phase. An empty callback is skipped.
    if (report.phase == SitePhase::Receiving && m_firstStream)
        std::exchange(m_firstStream, nullptr)();
}

void SessionUpdate::OnFinished(const std::vector<SitePcsOutcome>& outcomes) {
    m_outcomes = outcomes;
    m_finished = true;
}
