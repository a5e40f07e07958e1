// What "Write to site" reports, put into the site table's rows: each PCS's link and outcome,
// and the end of the job for the window's one box.
#pragma once

#include "app/SiteTable.h"
#include "session/SiteWriteListener.h"

#include <functional>
#include <vector>

class SiteWriteRows : public SiteWriteListener {
public:
    explicit SiteWriteRows(SiteTable& table) : m_table(table) {}

    void OnRejected(std::function<void(const BatchRunOutcome&)> handler) {
        m_onRejected = std::move(handler);
    }
    void OnEnded(std::function<void(const std::vector<PcsWriteOutcome>&)> handler) {
        m_onEnded = std::move(handler);
    }

private:
    void OnListRejected(const BatchRunOutcome& outcome) override;
    void OnLinkOpened(std::uint32_t pcs, ConnectOutcome outcome) override;
    void OnWritten(std::uint32_t, const WriteReport&) override {}
    void OnPcsFinished(const PcsWriteOutcome& outcome) override;
    void OnSiteWriteFinished(const std::vector<PcsWriteOutcome>& outcomes) override;

    SiteTable& m_table;
    std::function<void(const BatchRunOutcome&)> m_onRejected;
    std::function<void(const std::vector<PcsWriteOutcome>&)> m_onEnded;
};
