/*
 * Keeps one list row per PCS and turns the progress and endings reported to it into cell texts.
 * Rows are found by the address kept as item data in host order, while apart from Add the methods
 * take network order, so Row converts and the setters go through it. A PCS with no row is passed
 * over silently. The stream map holds the length and start time that StartProgress records and
 * SetProgress needs for percent and rate.
 */
#include "app/SiteTable.h"

#include "app/AddressForms.h"
#include "res/ComebackTexts.h"
#include "res/ConnectOutcomeWords.h"
#include "res/HandshakeEndingWords.h"
#include "res/Messages.h"
#include "res/NotStartedWords.h"
#include "res/OutcomeTexts.h"
#include "res/TransferWords.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>

namespace {

// An empty reason leaves the word alone, without a dangling colon. The reason is dereferenced, so
// it must not be null.
std::string WordAndReason(const char* word, const char* reason) {
    return *reason ? std::string(word) + ": " + reason : std::string(word);
}

// Sent is the one outcome that counts as Done.
std::pair<SiteRowState, std::string> TransferEnding(const PcsTransferOutcome& transfer) {
    const FirmwareStreamOutcome outcome = transfer.result.outcome;
    const TransferWords words = WordsFor(outcome);
    const SiteRowState state =
        outcome == FirmwareStreamOutcome::Sent ? SiteRowState::Done : SiteRowState::Failed;
    // A PCS that never connected back most often holds another code: the row says so.
    if (outcome == FirmwareStreamOutcome::NoConnection)
        return {state, WordAndReason(words.word, Messages::Cli::NoConnectBack)};
    return {state, WordAndReason(words.word, words.reason)};
}

// Of the comeback endings, NotBackInTime alone makes the row Failed; the others give Back, with
// ComebackText telling them apart.
std::pair<SiteRowState, std::string> BackEnding(const ComebackOutcome& back) {
    if (back.ending == ComebackEnding::NotBackInTime) {
        const ComebackWords words = WordsFor(back.ending);
        return {SiteRowState::Failed, WordAndReason(words.word, words.reason)};
    }
    return {SiteRowState::Back, ComebackText(back)};
}

std::string Dotted(std::uint32_t pcs) {
    return DottedText(OctetsFromNetworkOrder(pcs));
}

} // namespace

// Asks for the latest stage first, since an outcome may carry several: one with a handshake, a
// transfer and a comeback is told by its comeback. Testing the handshake first would hide how the
// later stages went.
std::pair<SiteRowState, std::string> SiteRowEnding(const SitePcsOutcome& outcome) {
    if (outcome.back)
        return BackEnding(*outcome.back);
    if (outcome.transfer)
        return TransferEnding(*outcome.transfer);
    if (outcome.notStarted) {
        const NotStartedWords words = WordsFor(*outcome.notStarted);
        return {SiteRowState::Failed, WordAndReason(words.word, words.reason.c_str())};
    }
    // No stage left a result, so the row says only that the job stopped.
    if (!outcome.handshake)
        return {SiteRowState::Failed, Messages::Reason::Stopped};
    // Reached only without a transfer, so access sent is itself the end result here.
    if (outcome.handshake->ending == HandshakeEnding::AccessSent)
        return {SiteRowState::AccessGiven, Messages::Site::Given};
    const HandshakeEndingWords words = WordsFor(*outcome.handshake);
    return {SiteRowState::Failed, WordAndReason(words.word, words.reason)};
}

// The unit changes at 1,000,000 bytes per second: 45 and 1,200,000 give "45 % 1.2 MB/s", 45 and
// 850,000 give "45 % 850.0 kB/s".
std::string ProgressText(int percent, double bytesPerSecond) {
    char text[48];
    if (bytesPerSecond >= 1e6)
        std::snprintf(text, sizeof text, "%d %% %.1f MB/s", percent, bytesPerSecond / 1e6);
    else
        std::snprintf(text, sizeof text, "%d %% %.1f kB/s", percent, bytesPerSecond / 1e3);
    return text;
}

// Both arrays are indexed by Column, so their order must follow the enum.
void SiteTable::AddColumns() {
    const char* headings[] = {"PCS", "Model", "State", "Progress", "Outcome"};
    const int widths[] = {90, 60, 80, 110, 0};
    for (int column = kPcs; column <= kOutcome; ++column)
        m_list.InsertColumn(column, headings[column], LVCFMT_LEFT, widths[column]);
}

// Each address is looked up after the earlier ones were inserted, so a duplicate within the
// argument is also added once. The item data stays in host order because Row searches for that
// form.
void SiteTable::Add(const std::vector<std::uint32_t>& hostOrder) {
    for (const std::uint32_t address : hostOrder)
        if (!Holds(htonl(address))) {
            const int row =
                m_list.InsertItem(m_list.GetItemCount(), Dotted(htonl(address)), address);
            m_list.SetItemText(row, kState, SiteStateText(SiteRowState::Waiting));
        }
}

// Works from the back of the selection: with rows 2 and 5 selected, deleting 2 first would shift 5
// to 4 and the wrong row would go.
void SiteTable::RemoveSelected() {
    const std::vector<int> selected = m_list.GetSelectedItems();
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        m_list.DeleteItem(*row);
}

void SiteTable::Clear() {
    m_list.DeleteAllItems();
    m_streams.clear();
}

int SiteTable::Row(std::uint32_t pcs) const {
    return m_list.FindItemData(ntohl(pcs));
}

bool SiteTable::Holds(std::uint32_t pcs) const {
    return Row(pcs) >= 0;
}

std::vector<std::uint32_t> SiteTable::Pcs() const {
    std::vector<std::uint32_t> pcs;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        pcs.push_back(htonl(static_cast<std::uint32_t>(m_list.GetItemData(row))));
    return pcs;
}

// Forgets the streams too, so progress is ignored until StartProgress is called again. The model
// cell is kept.
void SiteTable::ResetRows() {
    m_streams.clear();
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        m_list.SetItemText(row, kState, SiteStateText(SiteRowState::Waiting));
        m_list.SetItemProgress(row, kProgress, -1, "");
        m_list.SetItemText(row, kOutcome, "");
    }
}

void SiteTable::SetState(std::uint32_t pcs, SiteRowState state) {
    if (const int row = Row(pcs); row >= 0)
        m_list.SetItemText(row, kState, SiteStateText(state));
}

// An empty model leaves the cell as it was.
void SiteTable::SetModel(std::uint32_t pcs, const std::string& model) {
    if (const int row = Row(pcs); row >= 0 && !model.empty())
        m_list.SetItemText(row, kModel, model);
}

void SiteTable::SetOutcome(std::uint32_t pcs, SiteRowState state, const std::string& text) {
    SetState(pcs, state);
    if (const int row = Row(pcs); row >= 0)
        m_list.SetItemText(row, kOutcome, text);
}

// A second start for the same PCS replaces the length and restarts the clock, so the rate covers
// the new stream only.
void SiteTable::StartProgress(std::uint32_t pcs, std::uint64_t length) {
    m_streams[pcs] = {length, std::chrono::steady_clock::now()};
    SetState(pcs, SiteRowState::Receiving);
    if (const int row = Row(pcs); row >= 0)
        m_list.SetItemProgress(row, kProgress, 0, ProgressText(0, 0));
}

// Does nothing before StartProgress, without a row, or for a zero length, which would divide by
// zero. The rate is the average since the start: 3,000,000 of 4,000,000 bytes after 2 s shows "75
// % 1.5 MB/s". The percent is cut, not rounded, so 1,999 of 2,000 still shows 99.
void SiteTable::SetProgress(std::uint32_t pcs, std::uint64_t acknowledged) {
    const auto stream = m_streams.find(pcs);
    const int row = Row(pcs);
    if (stream == m_streams.end() || row < 0 || stream->second.length == 0)
        return;
    const std::chrono::duration<double> elapsed =
        std::chrono::steady_clock::now() - stream->second.started;
    const int percent = static_cast<int>(acknowledged * 100 / stream->second.length);
    const double rate = elapsed.count() > 0 ? acknowledged / elapsed.count() : 0;
    m_list.SetItemProgress(row, kProgress, percent, ProgressText(percent, rate));
}

// The model comes from the handshake whatever the ending, so a failed row can show it too.
void SiteTable::ShowEnding(const SitePcsOutcome& outcome) {
    if (outcome.handshake)
        SetModel(outcome.pcs, outcome.handshake->model);
    const auto [state, text] = SiteRowEnding(outcome);
    SetOutcome(outcome.pcs, state, text);
}

// The run is read only once the link is known to have connected; a link that failed is explained
// by its own reason instead.
void SiteTable::ShowEnding(const PcsWriteOutcome& outcome) {
    std::string text = Messages::Site::WriteFailed;
    if (outcome.Done())
        text = Messages::Site::Written + std::to_string(outcome.PairsWritten()) +
               Messages::Site::Pairs;
    else if (outcome.link != ConnectOutcome::Connected)
        text += WordsFor(outcome.link).reason;
    else
        text += BatchOutcomeText(*outcome.run);
    SetOutcome(outcome.pcs, outcome.Done() ? SiteRowState::Done : SiteRowState::Failed, text);
}
