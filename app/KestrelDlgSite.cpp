// The site group: the table of PCS, access for all of them at once, and a write to all.
#include "app/AddressForms.h"
#include "app/FindPcsDlg.h"
#include "app/HistoryDlg.h"
#include "app/KestrelDlg.h"
#include "modbus/RegisterList.h"
#include "res/Messages.h"
#include "res/OutcomeTexts.h"
#include "res/resource.h"
#include "session/SiteAddressText.h"

#include <algorithm>

namespace {
constexpr const char* kRegisterListPath = ".//default.ini";
// The wait-back time the box offers, in seconds: a PCS restarts in about a minute.
constexpr int kWaitBackShortest = 10;
constexpr int kWaitBackLongest = 3600;
constexpr int kWaitBackDefault = 300;
// "Stop after failures": 0 for no limit, up to the largest block a site takes.
constexpr int kFailureLimitLargest = 1024;

std::string Dotted(std::uint32_t pcs) {
    return DottedText(OctetsFromNetworkOrder(pcs));
}
} // namespace

void CKestrelDlg::InitSiteGroup() {
    m_siteTable.AddColumns();
    m_spinWaitBack.SetRange32(kWaitBackShortest, kWaitBackLongest);
    m_spinWaitBack.SetPos32(kWaitBackDefault);
    m_spinFailureLimit.SetRange32(0, kFailureLimitLargest);
    m_spinFailureLimit.SetPos32(0);
    // A list that cannot be written whole contacts no PCS and ends the job at once.
    m_siteWriteRows.OnRejected([this](const BatchRunOutcome& outcome) {
        GetDlgItem(IDC_WRITE_TO_SITE)->EnableWindow(TRUE);
        MessageBox(BatchOutcomeText(outcome));
    });
    m_siteWriteRows.OnEnded(
        [this](const std::vector<PcsWriteOutcome>& outcomes) { OnSiteWriteEnded(outcomes); });
}

std::optional<std::chrono::milliseconds> CKestrelDlg::WaitBack() const {
    if (IsDlgButtonChecked(IDC_WAIT_BACK) != BST_CHECKED)
        return std::nullopt;
    return std::chrono::seconds(m_spinWaitBack.GetPos32());
}

std::optional<std::size_t> CKestrelDlg::FailureLimit() const {
    const int limit = m_spinFailureLimit.GetPos32();
    if (limit <= 0)
        return std::nullopt;
    return static_cast<std::size_t>(limit);
}

// A bad entry adds nothing of the text, so the engineer mends it and adds it again whole.
void CKestrelDlg::OnBnClickedSiteAdd() {
    CWnd* field = GetDlgItem(IDC_SITE_ADDRESSES);
    const SiteAddressParse parse = ParseSiteAddresses(field->GetWindowText());
    if (!parse.badEntry.empty()) {
        MessageBox(Messages::Site::BadEntry + parse.badEntry);
        return;
    }
    m_siteTable.Add(parse.addresses);
    field->SetWindowText("");
}

bool CKestrelDlg::IsSiteBusy() const {
    return m_siteUpdate->HandshakesRunning() || m_siteUpdate->HoldsPcsBack() ||
           m_bTransferRunning || m_siteWriteAll->Busy();
}

void CKestrelDlg::OnBnClickedSiteRemove() {
    if (!IsSiteBusy())
        m_siteTable.RemoveSelected();
}

void CKestrelDlg::OnBnClickedSiteClear() {
    if (!IsSiteBusy())
        m_siteTable.Clear();
}

// The scan looks where the update server is: the PCS share its network.
void CKestrelDlg::OnBnClickedFindPcs() {
    if (IsSiteBusy())
        return;
    DWORD server = 0;
    m_ipServer.GetAddress(server);
    CFindPcsDlg finder(server, this);
    if (finder.DoModal() == IDOK)
        m_siteTable.Add(finder.Chosen());
}

void CKestrelDlg::OnBnClickedHistory() {
    CHistoryDlg history(this);
    history.DoModal();
}

// The list is read whole before any PCS is contacted; each PCS then gets a link of its own.
void CKestrelDlg::OnBnClickedWriteToSite() {
    if (m_siteTable.Empty() || IsSiteBusy())
        return;
    m_siteTable.ResetRows();
    GetDlgItem(IDC_WRITE_TO_SITE)->EnableWindow(FALSE);
    m_siteWriteAll->Start(m_siteTable.Pcs(), LoadRegisterList(kRegisterListPath), kRegisterListPath,
                          false);
}

void CKestrelDlg::OnSiteWriteEnded(const std::vector<PcsWriteOutcome>& outcomes) {
    GetDlgItem(IDC_WRITE_TO_SITE)->EnableWindow(TRUE);
    std::string failed;
    for (const PcsWriteOutcome& outcome : outcomes)
        if (!outcome.Done())
            failed += (failed.empty() ? "" : ", ") + Dotted(outcome.pcs);
    MessageBox(failed.empty() ? std::string(Messages::Site::WriteDone)
                              : Messages::Site::WriteSomeFailed + failed + ".");
}

// Every PCS of the table, its row waiting for its handshake. With the first PCS alone first,
// the access run is that PCS's; the others wait for it to be updated.
std::vector<std::uint32_t> CKestrelDlg::StartSiteAccess() {
    const std::vector<std::uint32_t> pcs = m_siteTable.Pcs();
    const bool firstAlone = IsDlgButtonChecked(IDC_FIRST_ALONE) == BST_CHECKED && pcs.size() > 1;
    m_sitePcs = {pcs.begin(), pcs.end()};
    m_siteHeld.clear();
    if (firstAlone)
        m_siteHeld.insert(pcs.begin() + 1, pcs.end());
    m_siteAccessPending = firstAlone ? std::set<std::uint32_t>{pcs.front()} : m_sitePcs;
    m_siteAccessFailed.clear();
    m_bSiteCodeWrong = false;
    m_siteTable.ResetRows();
    for (const std::uint32_t one : m_siteAccessPending)
        m_siteTable.SetState(one, SiteRowState::Checking);
    m_siteUpdate->SetStages(firstAlone ? 1 : 0, FailureLimit());
    return pcs;
}

// The rows say where each PCS is; the message list gets one line per PCS as its handshake
// ends.
void CKestrelDlg::OnSitePhase(const SitePhaseReport& report) {
    switch (report.phase) {
    case SitePhase::AccessGiven:
        OnSiteHandshakeEnded(
            {report.pcs, report.handshake, std::nullopt, std::nullopt, false, std::nullopt});
        return;
    case SitePhase::ConnectedBack:
        m_siteTable.SetState(report.pcs, SiteRowState::ConnectedBack);
        return;
    case SitePhase::Receiving:
        m_siteTable.StartProgress(report.pcs, m_sendingSize);
        return;
    case SitePhase::WatchingBack:
        m_siteTable.SetState(report.pcs, SiteRowState::Restarting);
        return;
    default:
        return;
    }
}

// A PCS held back ends its handshake after the access run's box: the staged update's end
// speaks for it.
void CKestrelDlg::OnSiteHandshakeEnded(const SitePcsOutcome& outcome) {
    const bool held = m_siteHeld.erase(outcome.pcs) != 0;
    if (!held && m_siteAccessPending.erase(outcome.pcs) == 0)
        return;
    m_siteTable.ShowEnding(outcome);
    const auto [state, text] = SiteRowEnding(outcome);
    m_listMessages.AddLine(Dotted(outcome.pcs) + ": " + text);
    if (held)
        return;
    if (state == SiteRowState::Failed)
        m_siteAccessFailed.emplace_back(Dotted(outcome.pcs), text);
    if (m_siteAccessPending.empty())
        FinishSiteAccess();
}

// At most one box for the whole site; a wrong code had its own box already.
void CKestrelDlg::FinishSiteAccess() {
    if (m_bSiteCodeWrong)
        return;
    if (m_siteAccessFailed.empty() && !m_siteHeld.empty()) {
        MessageBox(Messages::Site::FirstGiven + Dotted(m_siteTable.Pcs().front()) +
                   Messages::Site::FirstGivenOthers + std::to_string(m_siteHeld.size()) +
                   Messages::Site::FirstGivenEnd);
        return;
    }
    if (m_siteAccessFailed.empty()) {
        MessageBox(Messages::Site::AllGiven + std::to_string(m_sitePcs.size()) +
                   Messages::Site::AllGivenEnd);
        return;
    }
    // In the table's order, whatever order the handshakes ended in.
    std::vector<std::pair<std::string, std::string>> failed;
    for (const std::uint32_t pcs : m_siteTable.Pcs())
        for (const auto& one : m_siteAccessFailed)
            if (one.first == Dotted(pcs))
                failed.push_back(one);
    MessageBox(SiteAccessFailures(failed));
}

// Between the first PCS and the rest: the engineer looks at the first, then goes on or not.
void CKestrelDlg::OnFirstGroupDone(std::size_t others) {
    const std::string question =
        Messages::Site::GoOn + std::to_string(others) + Messages::Site::GoOnEnd;
    if (MessageBox(question, nullptr, MB_YESNO) != IDYES) {
        m_siteUpdate->Decline();
        return;
    }
    for (const std::uint32_t pcs : m_siteHeld)
        m_siteTable.SetState(pcs, SiteRowState::Checking);
    m_siteUpdate->Continue();
}
