/*
 * Checks whether each requested PCS could be updated from this PC, without sending any firmware.
 * For each PCS it lists the local addresses, then tries them in turn: connect, compare the model,
 * and test whether the update port can be bound. Each finding is reported as text together with an
 * event carrying the same facts. The per-PCS results are combined into one exit status.
 */
#include "cli/CheckCommand.h"

#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/Ipv4Text.h"
#include "cli/PcsSummary.h"
#include "cli/UpdatePortProbe.h"
#include "frames/ModbusFrames.h"
#include "modbus/ModbusTransport.h"
#include "platform/LocalAddresses.h"
#include "res/Messages.h"

#include <algorithm>

namespace {

// The same limits as the handshake's search, so that a pass here means a pass there.
constexpr auto kConnectWait = std::chrono::seconds(3);
constexpr auto kReplyWait = std::chrono::seconds(5);

// Empty both when no whole reply came and when the reply is not a valid identity, so the caller
// reports the two cases alike.
std::optional<std::string> ModelText(SOCKET link) {
    const ModbusReply reply =
        Exchange(link, BuildIdentityRequest(), kReplyWait, ThrowIfInterrupted);
    if (reply.status != ReplyStatus::Whole)
        return std::nullopt;
    const std::optional<PcsIdentity> identity = CheckIdentityReply(reply.bytes);
    if (!identity)
        return std::nullopt;
    return std::string(identity->begin(), identity->end());
}

// The check of one PCS. It keeps a reference to the output, which must therefore outlive it, and
// the address as text because nearly every report repeats it.
class PcsCheck {
public:
    PcsCheck(std::uint32_t pcs, EventOutput& output)
        : m_pcs(pcs), m_pcsText(FormatIpv4(pcs)), m_output(output) {}

    // True when an update could start from one of this PC's addresses.
    bool Run() {
        const std::optional<LocalAddressList> addresses = LocalIPv4Addresses();
        // A failed lookup and an empty list are treated the same: without a local address there is
        // nothing to connect from.
        if (!addresses || addresses->empty()) {
            m_output.Report(Messages::Cli::NoLocalAddresses,
                            Event("no_local_address").Text("pcs", m_pcsText));
            return false;
        }
        for (const std::uint32_t local : *addresses)
            m_output.Report(Messages::Cli::LocalAddress + FormatIpv4(local),
                            Event("local_address").Text("address", FormatIpv4(local)));
        // Stops at the first address that passes, so later ones are listed above but not tried.
        // With three addresses of which the second is ready, the third gets no reach report.
        return std::any_of(addresses->begin(), addresses->end(),
                           [&](std::uint32_t local) { return ReadyFrom(local); });
    }

private:
    bool ReadyFrom(std::uint32_t local) {
        const std::string localText = FormatIpv4(local);
        const ConnectAttempt attempt = ConnectToPcs(m_pcs, local, kConnectWait, ThrowIfInterrupted);
        const bool reached = attempt.outcome == ConnectOutcome::Connected;
        m_output.Report(localText +
                            (reached ? Messages::Cli::Reaches : Messages::Cli::DoesNotReach) +
                            m_pcsText + ":502",
                        Event("reach")
                            .Text("pcs", m_pcsText)
                            .Text("local", localText)
                            .Flag("reached", reached));
        // The order matters: the identity is asked over the connection just made, and the port is
        // tested only once the model is right. The first failure ends the check for this address,
        // so the later reports are absent.
        return reached && RightModel(attempt.socket.Get()) && PortFree(local);
    }

    bool RightModel(SOCKET link) {
        const std::optional<std::string> model = ModelText(link);
        if (!model) {
            m_output.Report(Messages::Cli::NoIdentity,
                            Event("identity").Text("pcs", m_pcsText).Flag("match", false));
            return false;
        }
        // The whole text must be equal; a differing length, case or trailing blank makes it
        // another model.
        const bool match = *model == PCS_MODEL_IDENTITY;
        m_output.Report(
            Messages::Cli::Model + *model +
                (match ? Messages::Cli::ModelMatches : Messages::Cli::ModelDiffers),
            Event("identity").Text("pcs", m_pcsText).Text("model", *model).Flag("match", match));
        return match;
    }

    bool PortFree(std::uint32_t local) {
        const bool free = CanBindUpdatePort(local);
        m_output.Report((free ? Messages::Cli::PortFree : Messages::Cli::PortTaken) +
                            FormatIpv4(local),
                        Event("update_port").Text("local", FormatIpv4(local)).Flag("free", free));
        return free;
    }

    std::uint32_t m_pcs;
    std::string m_pcsText;
    EventOutput& m_output;
};

// Reports the verdict after all the findings that led to it, with the exit status this PCS alone
// would give.
int CheckPcs(std::uint32_t pcs, EventOutput& output) {
    const bool ready = PcsCheck(pcs, output).Run();
    const int status = ready ? kExitDone : kExitFailed;
    output.Report(
        FormatIpv4(pcs) + ": " + (ready ? Messages::Cli::Ready : Messages::Cli::NotReady),
        Event("outcome").Text("pcs", FormatIpv4(pcs)).Flag("ready", ready).Number("exit", status));
    return status;
}

} // namespace

// A PCS that is not ready does not stop the run; the rest are still checked. With three PCS of
// which the second fails, done ends at 2 and worst carries the failure through WorseStatus. An
// empty request gives kExitDone.
int RunCheckCommand(const CliRequest& request, EventOutput& output) {
    int worst = kExitDone;
    std::size_t done = 0;
    for (const std::uint32_t pcs : request.pcs) {
        const int status = CheckPcs(pcs, output);
        done += status == kExitDone ? 1 : 0;
        worst = WorseStatus(worst, status);
    }
    // For a single PCS the outcome report already says everything, so the summary is left out.
    if (request.pcs.size() > 1)
        ReportSummary(output, done, request.pcs.size(), worst);
    return worst;
}
