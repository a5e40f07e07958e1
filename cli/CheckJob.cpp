#include "cli/CheckJob.h"

#include "cli/Ipv4Text.h"
#include "cli/PcsSummary.h"
#include "res/ExitStatus.h"
#include "res/Messages.h"
#include "session/UpdateServerAddress.h"

namespace {

// Checks run side by side, this many at most, as the update's handshakes do.
constexpr std::size_t kChecksAtOnce = 8;

} // namespace

CheckJob::CheckJob(const CliRequest& request, EventOutput& output, Finished finished)
    : CliJob(std::move(finished)), m_request(request), m_output(output),
      m_checks(request.pcs.size()) {
    // The same limits as the handshake's search, so that a pass here means a pass there.
    if (m_request.timeout)
        m_limits = {*m_request.timeout, *m_request.timeout};
}

// With --server-ip the update searches from that address alone, and its server starts there.
void CheckJob::Start() {
    const std::optional<LocalAddressList> locals =
        m_request.serverAddress ? LocalAddressList{*m_request.serverAddress} : LocalIPv4Addresses();
    m_locals = locals.value_or(LocalAddressList{});
    m_serverStart = UpdateServerStart(m_request.serverAddress, m_locals).value_or(0);
    ReportLocals();
    StartChecks();
}

void CheckJob::StopJob() {
    for (const std::unique_ptr<PcsCheck>& check : m_checks)
        if (check)
            check->Stop();
}

void CheckJob::ReportLocals() {
    for (const std::uint32_t local : m_locals)
        m_output.Report(Messages::Cli::LocalAddress + FormatIpv4(local),
                        Event("local_address").Text("address", FormatIpv4(local)));
}

void CheckJob::StartChecks() {
    // A check that ends as it starts comes back here; the outer call goes on.
    if (m_starting)
        return;
    m_starting = true;
    while (m_next < m_request.pcs.size() && m_running < kChecksAtOnce) {
        std::unique_ptr<PcsCheck>& check = m_checks[m_next];
        check = std::make_unique<PcsCheck>(m_request.pcs[m_next++], m_limits, m_output);
        ++m_running;
        check->Start(m_locals, m_serverStart, [this](bool ready) { OnChecked(ready); });
    }
    m_starting = false;
    if (m_running > 0 || m_next < m_request.pcs.size())
        return;
    const int status = m_ready == m_request.pcs.size() ? kExitDone : kExitFailed;
    if (m_request.pcs.size() > 1)
        ReportSummary(m_output, m_ready, m_request.pcs.size(), status);
    End(status);
}

void CheckJob::OnChecked(bool ready) {
    --m_running;
    m_ready += ready ? 1 : 0;
    StartChecks();
}
