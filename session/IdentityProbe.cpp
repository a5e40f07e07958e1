/*
 * Connects to a PCS, asks for its identity over the same link and reports a result with or without
 * a model. Start and ReadAgain meet in OnConnected, so a repeated read takes the same path as a
 * first one. The report comes last on each path because it may destroy the probe.
 */
#include "session/IdentityProbe.h"

#include "frames/ModbusConstants.h"
#include "frames/ModbusFrames.h"
#include "platform/CallLast.h"

bool IdentityProbeResult::IsExpectedModel() const {
    return model && *model == PCS_MODEL_IDENTITY;
}

void IdentityProbe::Start(std::uint32_t pcs, std::optional<std::uint32_t> local, ProbeLimits limits,
                          Done done) {
    m_limits = limits;
    m_done = std::move(done);
    m_link.Connect(pcs, local, m_limits.connect,
                   [this](ConnectOutcome outcome) { OnConnected(outcome); });
}

// Needs an earlier Start that connected: the link and the reply limit are the ones it left.
void IdentityProbe::ReadAgain(Done done) {
    m_done = std::move(done);
    OnConnected(ConnectOutcome::Connected);
}

void IdentityProbe::OnConnected(ConnectOutcome outcome) {
    if (outcome != ConnectOutcome::Connected) {
        CallLast(m_done, IdentityProbeResult{outcome, std::nullopt});
        return;
    }
    m_link.Exchange(BuildIdentityRequest(), m_limits.reply,
                    [this](const ModbusReply& reply) { OnReply(reply); });
}

void IdentityProbe::OnReply(const ModbusReply& reply) {
    // A missing, broken or unreadable reply still says Connected, only without a model; that tells
    // a silent PCS from an unreachable one.
    IdentityProbeResult result{ConnectOutcome::Connected, std::nullopt};
    const std::optional<PcsIdentity> identity =
        reply.status == ReplyStatus::Whole ? CheckIdentityReply(reply.bytes) : std::nullopt;
    if (identity)
        result.model.emplace(identity->begin(), identity->end());
    CallLast(m_done, result);
}
