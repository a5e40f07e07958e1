/*
 * Writes one checked register list to many PCS, a bounded number side by side. Start opens the
 * first links; each link connects, runs the list and, when its PCS ends, takes the next one from a
 * shared counter. OpenLink and Run split that path for a single PCS: connect first, write later
 * over the same link. Where a PCS gets a journal record, it is made before its outcome reaches the
 * listener.
 */
#include "session/SiteWrite.h"

#include <algorithm>

SiteWrite::SiteWrite(SiteWriteListener& listener, BatchLimits limits, JobJournal& journal,
                     FrameTap tap)
    : m_listener(listener), m_limits(limits), m_journal(journal), m_tap(std::move(tap)) {}

void SiteWrite::Start(const std::vector<std::uint32_t>& pcs, const CheckedList& list,
                      const std::string& listPath, bool dryRun) {
    if (!Accept(list, listPath))
        return;
    m_dryRun = dryRun;
    m_stopped = false;
    m_pcs = pcs;
    m_nextPcs = 0;
    m_ended = 0;
    // One slot for each PCS, filled by its index, so the final report keeps the order named: if
    // the second of three ends first, it still fills slot 1.
    m_outcomes.assign(pcs.size(), {});
    m_links.clear();
    if (pcs.empty()) {
        m_listener.OnSiteWriteFinished(m_outcomes);
        return;
    }
    while (m_links.size() < std::min(kSideBySide, pcs.size()))
        StartNextPcs(AddLink());
}

void SiteWrite::OpenLink(std::uint32_t pcs) {
    if (m_links.empty())
        AddLink();
    PcsWrite& link = *m_links.front();
    link.pcs = pcs;
    // Outside a job, OnLinkOpened reports the connection and returns before any record or write.
    link.inJob = false;
    link.Session().OpenLink(pcs);
}

void SiteWrite::Run(const CheckedList& list, const std::string& listPath) {
    if (m_links.empty() || !Accept(list, listPath))
        return;
    PcsWrite& link = *m_links.front();
    m_dryRun = false;
    m_stopped = false;
    m_pcs = {link.pcs};
    // The one PCS counts as handed out already; its end brings m_ended to 1, the job's size, which
    // finishes the job.
    m_nextPcs = 1;
    m_ended = 0;
    m_outcomes.assign(1, {});
    link.index = 0;
    link.inJob = true;
    link.started = std::chrono::steady_clock::now();
    link.Session().Run(m_pairs);
}

bool SiteWrite::Busy() const {
    return std::any_of(m_links.begin(), m_links.end(),
                       [](const auto& link) { return link->Session().Busy(); });
}

void SiteWrite::Stop() {
    // Set before the sessions stop, so a PCS that ends from here on neither starts another nor
    // reports the job finished.
    m_stopped = true;
    for (const auto& link : m_links) {
        BatchSession& session = link->Session();
        // Recorded before the session stops, with the pairs written so far; a link still
        // connecting gets no record here.
        if (session.Running())
            m_journal.RecordBatchStopped(link->pcs, session.PairsWritten(), link->started);
        session.Stop();
    }
}

// The whole list is checked before the first PCS is contacted: a bad line never leaves a PCS
// half written.
bool SiteWrite::Accept(const CheckedList& list, const std::string& listPath) {
    if (const BatchRunOutcome* failure = std::get_if<BatchRunOutcome>(&list)) {
        m_listener.OnListRejected(*failure);
        return false;
    }
    m_pairs = std::get<RegisterList>(list);
    m_journal.BeginBatch(DescribeJobFile(listPath), static_cast<std::int64_t>(m_pairs.size()));
    return true;
}

PcsWrite& SiteWrite::AddLink() {
    // Held by pointer, so the reference the tap captures stays valid when the vector grows.
    m_links.push_back(std::make_unique<PcsWrite>(*this, m_limits));
    PcsWrite& link = *m_links.back();
    if (m_tap)
        link.Session().SetFrameTap(
            [this, &link](FrameDirection direction, std::span<const std::uint8_t> bytes) {
                m_tap(link.pcs, direction, bytes);
            });
    return link;
}

// The link's next connection replaces the one it had.
void SiteWrite::StartNextPcs(PcsWrite& link) {
    if (m_nextPcs == m_pcs.size())
        return;
    link.index = m_nextPcs++;
    link.pcs = m_pcs[link.index];
    link.inJob = true;
    link.started = std::chrono::steady_clock::now();
    link.Session().OpenLink(link.pcs);
}

void SiteWrite::OnLinkOpened(PcsWrite& link, ConnectOutcome outcome) {
    m_listener.OnLinkOpened(link.pcs, outcome);
    if (!link.inJob)
        return;
    if (outcome != ConnectOutcome::Connected) {
        m_journal.RecordUnreached(link.pcs, outcome, m_limits.connect, link.started);
        EndPcs(link, {link.pcs, outcome, std::nullopt});
        return;
    }
    // Reached is all a dry run asks.
    if (m_dryRun) {
        EndPcs(link, {link.pcs, outcome, std::nullopt});
        return;
    }
    link.Session().Run(m_pairs);
}

void SiteWrite::OnWritten(PcsWrite& link, const WriteReport& report) {
    m_listener.OnWritten(link.pcs, report);
}

void SiteWrite::OnRunFinished(PcsWrite& link, const BatchRunOutcome& outcome) {
    m_journal.RecordBatch(link.pcs, outcome, link.started);
    EndPcs(link, {link.pcs, ConnectOutcome::Connected, outcome});
}

void SiteWrite::EndPcs(PcsWrite& link, PcsWriteOutcome outcome) {
    link.inJob = false;
    m_outcomes[link.index] = outcome;
    ++m_ended;
    m_listener.OnPcsFinished(outcome);
    if (m_stopped)
        return;
    // Counts PCS ended, not handed out: with three PCS on two links, the link that finds none left
    // goes idle, and the last to end finishes the job.
    if (m_ended == m_pcs.size()) {
        m_listener.OnSiteWriteFinished(m_outcomes);
        return;
    }
    StartNextPcs(link);
}
