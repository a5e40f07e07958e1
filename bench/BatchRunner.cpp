/*
 * Makes the event-driven batch session look synchronous: each call starts the work, then runs
 * events until the listener callback fills an optional or the wait runs out. Open must succeed
 * before Run.
 */
#include "BatchRunner.h"

#include "res/OutcomeTexts.h"

#include "EventLoopWait.h"

#include <stdexcept>

namespace {

constexpr auto kOpenWait = std::chrono::seconds(5);
constexpr auto kRunWait = std::chrono::seconds(120);

BatchLimits WithoutPause() {
    BatchLimits limits;
    limits.pauseAfterWrite = std::chrono::milliseconds(0);
    return limits;
}

} // namespace

BatchRunner::BatchRunner() : m_session(*this, WithoutPause()) {}

void BatchRunner::Open(std::uint32_t pcs) {
    // Cleared before the call, so an earlier result cannot end the wait and one reported during
    // the call is kept.
    m_opened.reset();
    m_session.OpenLink(pcs);
    RunEventsUntil([this] { return m_opened.has_value(); }, kOpenWait, "the batch link");
    if (m_opened != ConnectOutcome::Connected)
        throw std::runtime_error("the batch link did not connect");
}

void BatchRunner::Run(const RegisterList& pairs) {
    m_finished.reset();
    // A refused run would bring no ending to wait for, so it throws at once.
    if (!m_session.Run(pairs))
        throw std::runtime_error("the batch session did not take the run");
    RunEventsUntil([this] { return m_finished.has_value(); }, kRunWait, "the end of the run");
    if (m_finished->ending != BatchEnding::Complete)
        throw std::runtime_error("the batch run ended with: " + BatchOutcomeText(*m_finished));
}

void BatchRunner::OnLinkOpened(ConnectOutcome outcome) {
    m_opened = outcome;
}

void BatchRunner::OnRunFinished(const BatchRunOutcome& outcome) {
    m_finished = outcome;
}
