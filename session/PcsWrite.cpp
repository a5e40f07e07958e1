/*
 * Passes each report of its batch session to the site write together with itself, so that the job,
 * which must outlive it, knows which link reported.
 */
#include "session/PcsWrite.h"

#include "session/SiteWrite.h"

PcsWrite::PcsWrite(SiteWrite& job, BatchLimits limits) : m_job(job), m_session(*this, limits) {}

void PcsWrite::OnLinkOpened(ConnectOutcome outcome) {
    m_job.OnLinkOpened(*this, outcome);
}

void PcsWrite::OnWritten(const WriteReport& report) {
    m_job.OnWritten(*this, report);
}

void PcsWrite::OnRunFinished(const BatchRunOutcome& outcome) {
    m_job.OnRunFinished(*this, outcome);
}
