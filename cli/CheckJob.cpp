#include "cli/CheckJob.h"

#include "cli/ExitStatus.h"
#include "cli/Ipv4Text.h"
#include "cli/PcsSummary.h"
#include "res/Messages.h"
#include "server/UpdatePortProbe.h"

CheckJob::CheckJob(const CliRequest& request, EventOutput& output, Finished finished)
    : CliJob(std::move(finished)), m_request(request), m_output(output) {
    // The same limits as the handshake's search, so that a pass here means a pass there.
    if (m_request.timeout)
        m_limits = {*m_request.timeout, *m_request.timeout};
    m_probe.Link().SetFrameTap(
        [this](FrameDirection direction, std::span<const std::uint8_t> bytes) {
            m_output.Frame(direction, bytes);
        });
}

void CheckJob::Start() {
    CheckPcs();
}

void CheckJob::StopJob() {
    m_stopped = true;
    m_probe.Link().Close();
}

void CheckJob::CheckPcs() {
    if (m_pcs == m_request.pcs.size()) {
        if (m_request.pcs.size() > 1)
            ReportSummary(m_output, m_ready, m_request.pcs.size(), m_worst);
        End(m_worst);
        return;
    }
    const std::string pcs = FormatIpv4(m_request.pcs[m_pcs]);
    const std::optional<LocalAddressList> addresses = LocalIPv4Addresses();
    m_addresses = addresses.value_or(LocalAddressList{});
    if (m_addresses.empty()) {
        m_output.Report(Messages::Cli::NoLocalAddresses,
                        Event("no_local_address").Text("pcs", pcs));
        EndPcs(false);
        return;
    }
    for (const std::uint32_t local : m_addresses)
        m_output.Report(Messages::Cli::LocalAddress + FormatIpv4(local),
                        Event("local_address").Text("address", FormatIpv4(local)));
    m_local = 0;
    ProbeFrom();
}

void CheckJob::ProbeFrom() {
    m_probe.Start(m_request.pcs[m_pcs], m_addresses[m_local], m_limits,
                  [this](const IdentityProbeResult& result) { OnProbed(result); });
}

void CheckJob::OnProbed(const IdentityProbeResult& result) {
    m_probe.Link().Close();
    if (m_stopped)
        return;
    if (ReportProbe(result)) {
        EndPcs(true);
    } else if (++m_local < m_addresses.size()) {
        ProbeFrom();
    } else {
        EndPcs(false);
    }
}

// True when an update could start from this local address.
bool CheckJob::ReportProbe(const IdentityProbeResult& result) {
    const std::string pcs = FormatIpv4(m_request.pcs[m_pcs]);
    const std::uint32_t local = m_addresses[m_local];
    const std::string localText = FormatIpv4(local);
    const bool reached = result.connect == ConnectOutcome::Connected;
    m_output.Report(
        localText + (reached ? Messages::Cli::Reaches : Messages::Cli::DoesNotReach) + pcs + ":502",
        Event("reach").Text("pcs", pcs).Text("local", localText).Flag("reached", reached));
    if (!reached)
        return false;
    if (!result.model) {
        m_output.Report(Messages::Cli::NoIdentity,
                        Event("identity").Text("pcs", pcs).Flag("match", false));
        return false;
    }
    const bool match = result.IsExpectedModel();
    m_output.Report(
        Messages::Cli::Model + *result.model +
            (match ? Messages::Cli::ModelMatches : Messages::Cli::ModelDiffers),
        Event("identity").Text("pcs", pcs).Text("model", *result.model).Flag("match", match));
    if (!match)
        return false;
    const bool free = CanBindUpdatePort(local);
    m_output.Report((free ? Messages::Cli::PortFree : Messages::Cli::PortTaken) + localText,
                    Event("update_port").Text("local", localText).Flag("free", free));
    return free;
}

void CheckJob::EndPcs(bool ready) {
    const std::string pcs = FormatIpv4(m_request.pcs[m_pcs]);
    const int status = ready ? kExitDone : kExitFailed;
    m_output.Report(pcs + ": " + (ready ? Messages::Cli::Ready : Messages::Cli::NotReady),
                    Event("outcome").Text("pcs", pcs).Flag("ready", ready).Number("exit", status));
    m_ready += ready ? 1 : 0;
    m_worst = WorseStatus(m_worst, status);
    ++m_pcs;
    CheckPcs();
}
