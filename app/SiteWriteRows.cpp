#include "app/SiteWriteRows.h"

void SiteWriteRows::OnListRejected(const BatchRunOutcome& outcome) {
    if (m_onRejected)
        m_onRejected(outcome);
}

// A link that did not open ends its PCS at once; its outcome says why.
void SiteWriteRows::OnLinkOpened(std::uint32_t pcs, ConnectOutcome outcome) {
    if (outcome == ConnectOutcome::Connected)
        m_table.SetState(pcs, SiteRowState::Receiving);
}

void SiteWriteRows::OnPcsFinished(const PcsWriteOutcome& outcome) {
    m_table.ShowEnding(outcome);
}

void SiteWriteRows::OnSiteWriteFinished(const std::vector<PcsWriteOutcome>& outcomes) {
    if (m_onEnded)
        m_onEnded(outcomes);
}
