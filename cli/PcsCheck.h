// One PCS of kestrel-cli check: the handshake's own adapter search from a fresh cursor, as an
// update run starts it, each look reported; then the adapter the update would use, where its
// server would listen and whether port 6000 can be bound there. Every line names the PCS.
#pragma once

#include "cli/EventOutput.h"
#include "session/AdapterSearch.h"

#include <functional>
#include <string>

class PcsCheck {
public:
    // Called once, unless stopped first; may not destroy the check.
    using Done = std::function<void(bool ready)>;

    PcsCheck(std::uint32_t pcs, ProbeLimits limits, EventOutput& output);

    // `locals`: the search's list; `serverStart`: where the update server would start.
    void Start(const LocalAddressList& locals, std::uint32_t serverStart, Done done);
    // Sends nothing more and reports nothing.
    void Stop();

private:
    void ReportProbe(std::uint32_t local, const IdentityProbeResult& result);
    void ReportIdentity(const IdentityProbeResult& result);
    void OnSearched(const AdapterSearchResult& result);
    std::string ReportServer(std::uint32_t adapter, int position);
    std::string ReportPort(std::uint32_t local);
    void End(bool ready, const std::string& reason);

    std::uint32_t m_pcs;
    std::string m_name; // "PCS: " before each line
    ProbeLimits m_limits;
    EventOutput& m_output;
    AdapterCursor m_cursor; // a fresh update run's
    AdapterSearch m_search;
    std::uint32_t m_serverStart = 0;
    Done m_done;
};
