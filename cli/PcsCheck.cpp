/*
 * Tries one PCS as an update would, without sending firmware. Start hands the adapter search two
 * callbacks: ReportProbe gets each look, OnSearched the final result. A found adapter leads on to
 * ReportServer, which tests the listening port. Every path that is not stopped closes in End,
 * which reports the outcome and then calls the Done given to Start.
 */
#include "cli/PcsCheck.h"

#include "cli/CliWords.h"
#include "cli/Ipv4Text.h"
#include "res/ExitStatus.h"
#include "res/Messages.h"
#include "server/UpdatePortProbe.h"
#include "session/UpdateServerAddress.h"

namespace Cli = Messages::Cli;

PcsCheck::PcsCheck(std::uint32_t pcs, ProbeLimits limits, EventOutput& output)
    : m_pcs(pcs), m_name(FormatIpv4(pcs)), m_limits(limits), m_output(output),
      m_search(m_cursor, limits) {
    // The tap and the search's callbacks hold `this`, so the object has to stay at its address.
    // Set here, the tap is in place before Start can send a frame.
    m_search.Link().SetFrameTap(
        [this](FrameDirection direction, std::span<const std::uint8_t> bytes) {
            m_output.Frame(direction, bytes, m_name);
        });
}

void PcsCheck::Start(const LocalAddressList& locals, std::uint32_t serverStart, Done done) {
    m_serverStart = serverStart;
    m_done = std::move(done);
    // With no address of this PC the update could not start its server.
    if (locals.empty()) {
        // Done runs inside Start on this path, before Start returns, so the caller must be ready
        // for it by then.
        End(false, Cli::NoLocalAddresses);
        return;
    }
    m_search.Start(m_pcs, locals,
                   {[this](std::uint32_t local, int, const IdentityProbeResult& result) {
                        ReportProbe(local, result);
                    },
                    [this](const AdapterSearchResult& result) {
                        OnSearched(result);
                    }});
}

void PcsCheck::Stop() {
    m_search.Stop();
}

void PcsCheck::ReportProbe(std::uint32_t local, const IdentityProbeResult& result) {
    const std::string localText = FormatIpv4(local);
    // Any outcome but Connected counts as not reached, and then no identity line follows.
    const bool reached = result.connect == ConnectOutcome::Connected;
    m_output.Report(
        m_name + ": " + localText + (reached ? Cli::Reaches : Cli::DoesNotReach) + m_name + ":502",
        Event("reach").Text("pcs", m_name).Text("local", localText).Flag("reached", reached));
    if (reached)
        ReportIdentity(result);
}

void PcsCheck::ReportIdentity(const IdentityProbeResult& result) {
    // A PCS that connected but gave no model is reported as no match, and its event has no model
    // field.
    if (!result.model) {
        m_output.Report(m_name + ": " + Cli::NoIdentity,
                        Event("identity").Text("pcs", m_name).Flag("match", false));
        return;
    }
    const bool match = result.IsExpectedModel();
    m_output.Report(
        m_name + ": " + Cli::Model + *result.model +
            (match ? Cli::ModelMatches : Cli::ModelDiffers),
        Event("identity").Text("pcs", m_name).Text("model", *result.model).Flag("match", match));
}

void PcsCheck::OnSearched(const AdapterSearchResult& result) {
    m_search.Stop();
    // Without a failure the search has found an adapter, so `local` is read unchecked. The PCS is
    // ready only if ReportServer returns an empty text; otherwise that text is the reason.
    if (!result.failure) {
        const std::string taken = ReportServer(*result.local, result.position);
        End(taken.empty(), taken);
        return;
    }
    // The update's own words for how its handshake would end, without the PCS before them.
    HandshakeOutcome ending{*result.failure, 0, "", result.model};
    End(false, HandshakeWords(ending, m_limits.connect));
}

// Why the update server could not listen where it starts or where this PCS would connect back;
// empty when it could.
std::string PcsCheck::ReportServer(std::uint32_t adapter, int position) {
    const std::string adapterText = FormatIpv4(adapter);
    // The address depends on the adapter and its position in the search, so it can differ from
    // m_serverStart.
    const std::uint32_t server = UpdateServerAddress(m_serverStart, adapter, position);
    const std::string serverText = FormatIpv4(server);
    m_output.Report(m_name + ": " + Cli::AdapterForUpdate + adapterText + Cli::ServerWouldListen +
                        serverText + Cli::UpdatePort,
                    Event("adapter")
                        .Text("pcs", m_name)
                        .Text("local", adapterText)
                        .Number("position", position)
                        .Text("server", serverText));
    // The update starts its server before any search, and goes no further when it cannot.
    std::string taken = ReportPort(m_serverStart);
    // The second test is left out when the first address is already taken, as one reason is
    // enough, and when both addresses are the same, which would print the same line twice.
    if (taken.empty() && server != m_serverStart)
        taken = ReportPort(server);
    return taken;
}

std::string PcsCheck::ReportPort(std::uint32_t local) {
    const std::string localText = FormatIpv4(local);
    const bool free = CanBindUpdatePort(local);
    // Kept without the PCS name, because the text is also returned as the reason, and End puts the
    // name before it.
    const std::string port = (free ? Cli::PortFree : Cli::PortTaken) + localText;
    m_output.Report(
        m_name + ": " + port,
        Event("update_port").Text("pcs", m_name).Text("local", localText).Flag("free", free));
    return free ? std::string() : port;
}

// A PCS not ready says so on standard error, and why.
void PcsCheck::End(bool ready, const std::string& reason) {
    const int status = ready ? kExitDone : kExitFailed;
    JsonObject event = Event("outcome").Text("pcs", m_name).Flag("ready", ready);
    if (ready) {
        m_output.Report(m_name + ": " + Cli::Ready, event.Number("exit", status));
    } else {
        m_output.Error(m_name + ": " + Cli::NotReady + " (" + reason + ")",
                       event.Text("reason", reason).Number("exit", status));
    }
    // Done is called through a copy: if it calls Start again, m_done is overwritten, and the
    // function still running must not be destroyed with it.
    const Done done = m_done;
    done(ready);
}
