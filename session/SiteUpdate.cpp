#include "session/SiteUpdate.h"

#include "platform/LocalAddresses.h"
#include "platform/SecretMemory.h"
#include "session/UpdateServerAddress.h"

#include <algorithm>

#include <arpa/inet.h>

namespace {

// The front end may have described this very file already, with its signature.
JobFile Recorded(const FirmwareImage& firmware, const JobFile& described) {
    if (described.path == firmware.Path() && described.sha256 == firmware.Sha256())
        return described;
    return MakeJobFile(firmware.Path(), firmware.Sha256(), firmware.Size());
}

} // namespace

struct SiteUpdate::Pcs {
    SitePcsOutcome outcome;
    bool concluded = false;
    // Given access; its stream has not started yet.
    bool granted = false;
    // Of a staged update's first group.
    bool firstGroup = false;
    QTimer connectBackWait;
    std::unique_ptr<ComebackWatch> watch;
};

SiteUpdate::SiteUpdate(SiteUpdateListener& listener, SiteUpdateSettings settings,
                       JobJournal& journal, UpdateSession::PeerFilter isExpectedPeer)
    : m_listener(listener), m_settings(settings), m_journal(journal),
      m_isExpectedPeer(std::move(isExpectedPeer)),
      m_session(*this, settings.session, [this](const sockaddr_in& peer) {
          return Find(peer.sin_addr.s_addr) != nullptr ||
                 (m_isExpectedPeer && m_isExpectedPeer(peer));
      }) {}

SiteUpdate::~SiteUpdate() {
    WipeSecret(m_code);
}

void SiteUpdate::Run(const std::vector<std::uint32_t>& pcs, std::string code,
                     std::shared_ptr<const FirmwareImage> firmware) {
    m_firmware = std::move(firmware);
    m_recorded = Recorded(*m_firmware, m_recorded);
    Join(pcs);
    HoldAllButFirstGroup();
    TakeCode(code);
    const std::optional<std::uint32_t> local = UpdateServerStart(
        m_settings.serverAddress, m_settings.serverAddress ? std::nullopt : LocalIPv4Addresses());
    if (!local) {
        m_listener.OnServerStarted(ServerStartOutcome::NoLocalAddress, 0, false);
        EndWithoutServer();
        return;
    }
    // A PCS told to connect where no server of ours listens would connect to whoever does.
    if (m_session.StartServer(*local) != ServerStartOutcome::Listening) {
        EndWithoutServer();
        return;
    }
    StartHandshakes();
}

// A PCS of no job may connect too, where the front end lets it: it is said, and nothing more.
ServerStartOutcome SiteUpdate::StartServer(std::uint32_t local) {
    return m_session.StartServer(local);
}

// Staged, the first group alone; the PCS held back take the file of the first group's update.
bool SiteUpdate::GiveAccess(const std::vector<std::uint32_t>& pcs, std::string code) {
    if (HandshakesRunning())
        return false;
    m_firmware.reset();
    if (HoldsPcsBack() || m_settings.firstGroup > 0)
        EndLeftOut(pcs);
    Join(pcs);
    HoldAllButFirstGroup();
    TakeCode(code);
    StartHandshakes();
    return true;
}

// A copy, and the caller's wiped: a move leaves a short code inside the string it came from.
void SiteUpdate::TakeCode(std::string& code) {
    WipeSecret(m_code);
    m_code = code;
    WipeSecret(code);
    m_codeMatches.reset();
}

// A job whose every PCS has its outcome makes way for the next.
void SiteUpdate::Join(const std::vector<std::uint32_t>& pcs) {
    if (m_finishSaid) {
        m_order.clear();
        m_pcs.clear();
        m_finishSaid = false;
    }
    for (const std::uint32_t one : pcs) {
        std::unique_ptr<Pcs>& state = m_pcs[one];
        // A PCS that ended and is given access again starts its story afresh.
        if (state && state->concluded) {
            state->concluded = false;
            state->outcome = SitePcsOutcome{};
            state->outcome.pcs = one;
            state->watch.reset();
            state->firstGroup = false;
        }
        if (!state) {
            state = std::make_unique<Pcs>();
            state->outcome.pcs = one;
            state->connectBackWait.setSingleShot(true);
            QObject::connect(&state->connectBackWait, &QTimer::timeout, &state->connectBackWait,
                             [this, one] { OnConnectBackWaitOver(one); });
            m_order.push_back(one);
        }
        state->granted = false;
        m_waiting.push_back(one);
    }
}

// Held back or given access by an earlier run and not named again: a staged run would
// otherwise stream to them beside its first group. Those named again join afresh.
void SiteUpdate::EndLeftOut(const std::vector<std::uint32_t>& pcs) {
    const std::deque<std::uint32_t> held = std::exchange(m_held, {});
    m_asking = false;
    const std::vector<std::uint32_t> order = m_order;
    for (const std::uint32_t one : order) {
        Pcs& state = *m_pcs[one];
        const bool wasHeld = std::find(held.begin(), held.end(), one) != held.end();
        if (state.concluded || (!wasHeld && !state.granted) ||
            std::find(pcs.begin(), pcs.end(), one) != pcs.end())
            continue;
        state.outcome.notStarted = NotStarted{NotStartedReason::Stopped, m_failed};
        Conclude(state);
    }
}

// The first runs alone until the code is known, so that the slow check is made once; a code
// that does not match contacts no PCS.
void SiteUpdate::StartHandshakes() {
    // A run that ends as it starts comes back here; the outer call goes on.
    if (m_startingHandshakes)
        return;
    m_startingHandshakes = true;
    while (!m_waiting.empty() &&
           m_session.HandshakesRunning() < (m_codeMatches ? kHandshakesAtOnce : 1)) {
        const std::uint32_t pcs = m_waiting.front();
        m_waiting.pop_front();
        if (m_codeMatches == false) {
            Pcs& state = *m_pcs[pcs];
            state.outcome.handshake = HandshakeOutcome{HandshakeEnding::WrongPassword, pcs, {}, {}};
            Conclude(state);
            continue;
        }
        HandshakeRequest handshake{m_code, pcs, std::nullopt};
        // With a server address given the search tries that address alone: the server never
        // moves.
        if (m_settings.serverAddress)
            handshake.localAddresses = LocalAddressList{*m_settings.serverAddress};
        m_session.StartHandshake(std::move(handshake));
        WipeSecret(handshake.typedCode);
    }
    m_startingHandshakes = false;
    if (m_waiting.empty() && m_held.empty())
        WipeSecret(m_code);
    FinishWhenDone();
}

// Staged: the PCS after the first group wait until it is updated. A run's failures count from
// its start.
void SiteUpdate::HoldAllButFirstGroup() {
    m_failed = 0;
    for (const std::uint32_t pcs : m_waiting)
        m_pcs[pcs]->firstGroup = false;
    const std::size_t first = m_settings.firstGroup;
    if (first == 0 || m_waiting.size() <= first)
        return;
    m_held.assign(m_waiting.begin() + static_cast<std::ptrdiff_t>(first), m_waiting.end());
    m_waiting.resize(first);
    m_firstGroupLeft = first;
    for (const std::uint32_t pcs : m_waiting)
        m_pcs[pcs]->firstGroup = true;
}

// After each outcome: whether the PCS not yet contacted may still be.
void SiteUpdate::WeighOutcome(const Pcs& state) {
    // A code that does not match ends every PCS as such, whatever its stage.
    if (m_stopping || state.outcome.stopped || state.outcome.notStarted || m_codeMatches == false)
        return;
    const bool failed = !state.outcome.Succeeded();
    m_failed += failed ? 1 : 0;
    if (state.firstGroup && failed) {
        EndNotContacted(NotStartedReason::FirstFailed);
        return;
    }
    if (m_settings.failureLimit && m_failed >= *m_settings.failureLimit) {
        EndNotContacted(NotStartedReason::FailureLimit);
        return;
    }
    if (state.firstGroup && --m_firstGroupLeft == 0)
        OnFirstGroupUpdated();
}

void SiteUpdate::OnFirstGroupUpdated() {
    if (m_held.empty())
        return;
    if (!m_settings.askAfterFirstGroup) {
        Release();
        return;
    }
    m_asking = true;
    m_listener.OnFirstGroupDone(m_held.size());
}

void SiteUpdate::Continue() {
    if (!std::exchange(m_asking, false))
        return;
    Release();
}

void SiteUpdate::Decline() {
    if (m_asking)
        EndNotContacted(NotStartedReason::Stopped);
}

// The others side by side, as an update that was not staged.
void SiteUpdate::Release() {
    m_waiting.insert(m_waiting.end(), m_held.begin(), m_held.end());
    m_held.clear();
    StartHandshakes();
}

// Nobody waiting for a handshake or held back is contacted any more; those under way finish.
void SiteUpdate::EndNotContacted(NotStartedReason reason) {
    std::deque<std::uint32_t> left;
    left.swap(m_waiting);
    left.insert(left.end(), m_held.begin(), m_held.end());
    m_held.clear();
    m_asking = false;
    WipeSecret(m_code);
    for (const std::uint32_t pcs : left) {
        Pcs& state = *m_pcs[pcs];
        state.outcome.notStarted = NotStarted{reason, m_failed};
        Conclude(state);
    }
}

// Every PCS ends without a handshake: none is told to connect where nothing of ours listens.
void SiteUpdate::EndWithoutServer() {
    m_waiting.clear();
    m_held.clear();
    WipeSecret(m_code);
    for (const std::uint32_t pcs : m_order) {
        Pcs& state = *m_pcs[pcs];
        state.outcome.handshake =
            HandshakeOutcome{HandshakeEnding::ServerNotListening, pcs, {}, {}};
        Conclude(state);
    }
}

bool SiteUpdate::StartUpdate(std::shared_ptr<const FirmwareImage> firmware) {
    std::vector<std::uint32_t> granted;
    for (const std::uint32_t pcs : m_order)
        if (m_pcs[pcs]->granted)
            granted.push_back(pcs);
    if (granted.empty())
        return false;
    m_recorded = Recorded(*firmware, m_recorded);
    // The PCS held back stream as soon as they connect back, once they are let go on.
    if (HoldsPcsBack())
        m_firmware = firmware;
    // Every stream of the update is under way before any reports its end.
    for (const std::uint32_t pcs : granted)
        m_listener.OnPhase({pcs, SitePhase::Receiving, 0, false, std::nullopt});
    for (const std::uint32_t pcs : granted)
        Stream(pcs, firmware);
    return true;
}

void SiteUpdate::Stream(std::uint32_t pcs, std::shared_ptr<const FirmwareImage> firmware) {
    Pcs& state = *m_pcs[pcs];
    state.granted = false;
    state.connectBackWait.stop();
    if (m_session.StartStream(pcs, std::move(firmware)))
        return;
    // The grant went with a server started again: nothing to send on.
    PcsTransferOutcome none{pcs, {}, {}, 0};
    none.result.outcome = FirmwareStreamOutcome::NoConnection;
    OnTransferFinished(none);
}

void SiteUpdate::StreamWhenConnected(std::uint32_t pcs) {
    Pcs* state = Find(pcs);
    if (!m_firmware || !state || !state->granted || !m_session.IsConnectedSinceGrant(pcs))
        return;
    OnConnectBackWaitOver(pcs);
}

// Connected back or not: without a connection the stream ends at once as not connected back.
void SiteUpdate::OnConnectBackWaitOver(std::uint32_t pcs) {
    m_listener.OnPhase({pcs, SitePhase::Receiving, 0, false, std::nullopt});
    Stream(pcs, m_firmware);
}

void SiteUpdate::Stop() {
    m_stopping = true;
    m_firmware.reset();
    while (!m_waiting.empty()) {
        Pcs& state = *m_pcs[m_waiting.front()];
        m_waiting.pop_front();
        state.outcome.handshake =
            HandshakeOutcome{HandshakeEnding::Stopped, state.outcome.pcs, {}, {}};
        state.outcome.stopped = true;
        Conclude(state);
    }
    EndNotContacted(NotStartedReason::Stopped);
    m_session.Stop();
    // Those given access that had no stream yet, and those watched for their return.
    for (const std::uint32_t pcs : m_order) {
        Pcs& state = *m_pcs[pcs];
        if (state.concluded)
            continue;
        state.connectBackWait.stop();
        if (state.watch)
            state.watch->Stop();
        if (!state.outcome.transfer) {
            state.outcome.transfer = PcsTransferOutcome{pcs, {}, {}, 0};
            state.outcome.transfer->result.outcome = FirmwareStreamOutcome::Stopped;
        }
        state.outcome.stopped = true;
        Conclude(state);
    }
    WipeSecret(m_code);
    m_stopping = false;
}

// Its record first: a front end that ends the program on this outcome finds it written.
void SiteUpdate::Conclude(Pcs& state) {
    if (state.concluded)
        return;
    state.concluded = true;
    state.granted = false;
    const SitePcsOutcome& outcome = state.outcome;
    if (!outcome.transfer)
        m_session.DropGrant(outcome.pcs);
    if (outcome.notStarted)
        m_journal.RecordNotStarted(outcome.pcs, *outcome.notStarted, m_recorded);
    else if (outcome.transfer)
        m_journal.RecordTransfer(*outcome.transfer, m_recorded, outcome.back);
    else if (outcome.handshake)
        m_journal.RecordNoAccess(*outcome.handshake, m_recorded);
    m_listener.OnOutcome(outcome);
    WeighOutcome(state);
    FinishWhenDone();
}

void SiteUpdate::FinishWhenDone() {
    if (m_startingHandshakes || !m_waiting.empty() || m_order.empty() || m_finishSaid)
        return;
    std::vector<SitePcsOutcome> outcomes;
    for (const std::uint32_t pcs : m_order) {
        if (!m_pcs[pcs]->concluded)
            return;
        outcomes.push_back(m_pcs[pcs]->outcome);
    }
    m_finishSaid = true;
    m_listener.OnFinished(outcomes);
}

SiteUpdate::Pcs* SiteUpdate::Find(std::uint32_t pcs) {
    const auto found = m_pcs.find(pcs);
    return found == m_pcs.end() ? nullptr : found->second.get();
}

void SiteUpdate::OnServerStarted(ServerStartOutcome outcome, std::uint32_t local, bool moving) {
    m_listener.OnServerStarted(outcome, local, moving);
}

void SiteUpdate::OnClientJoined(const sockaddr_in& peer) {
    const std::uint32_t pcs = peer.sin_addr.s_addr;
    m_listener.OnPhase({pcs, SitePhase::ConnectedBack, 0, false, std::nullopt});
    StreamWhenConnected(pcs);
}

void SiteUpdate::OnClientRefused(const sockaddr_in& peer) {
    m_listener.OnPeerRefused(peer.sin_addr.s_addr);
}

void SiteUpdate::OnClientText(std::uint32_t pcs, const std::string& text) {
    m_listener.OnPcsText(pcs, text);
}

// Said once for each code given: the handshakes after the first reuse its check.
void SiteUpdate::OnCodeAccepted() {
    if (!m_codeMatches)
        m_listener.OnCodeChecked(true);
    m_codeMatches = true;
    StartHandshakes();
}

void SiteUpdate::OnServerPlaced(std::uint32_t pcs, std::uint32_t local, bool moved) {
    m_listener.OnPhase({pcs, SitePhase::ServerPlaced, local, moved, std::nullopt});
}

void SiteUpdate::OnServerMoving(std::uint32_t pcs, std::uint32_t local) {
    m_listener.OnPhase({pcs, SitePhase::ServerMoving, local, true, std::nullopt});
}

void SiteUpdate::OnAccessAnnounced(std::uint32_t pcs, const std::string& adapterAddress) {
    in_addr local{};
    ::inet_pton(AF_INET, adapterAddress.c_str(), &local);
    m_listener.OnPhase({pcs, SitePhase::AccessAnnounced, local.s_addr, false, std::nullopt});
}

void SiteUpdate::OnHandshakeFinished(const HandshakeOutcome& outcome) {
    Pcs* state = Find(outcome.pcs);
    if (!state)
        return;
    if (outcome.ending == HandshakeEnding::WrongPassword && !m_codeMatches) {
        m_codeMatches = false;
        m_listener.OnCodeChecked(false);
        // Those held back end for the wrong code too, still without a contact.
        m_waiting.insert(m_waiting.end(), m_held.begin(), m_held.end());
        m_held.clear();
        m_asking = false;
    }
    state->outcome.handshake = outcome;
    if (outcome.ending == HandshakeEnding::AccessSent && !m_stopping) {
        state->granted = true;
        m_listener.OnPhase({outcome.pcs, SitePhase::AccessGiven, 0, false, outcome});
        if (m_firmware) {
            state->connectBackWait.start(m_settings.connectBackWait);
            StreamWhenConnected(outcome.pcs);
        }
    } else {
        state->outcome.stopped = outcome.ending == HandshakeEnding::Stopped;
        Conclude(*state);
    }
    StartHandshakes();
}

void SiteUpdate::OnTransferProgress(std::uint32_t pcs, std::uint64_t acknowledged) {
    m_listener.OnProgress(pcs, acknowledged);
}

void SiteUpdate::OnTransferFinished(const PcsTransferOutcome& outcome) {
    Pcs* state = Find(outcome.pcs);
    if (!state)
        return;
    state->outcome.transfer = outcome;
    state->outcome.stopped = outcome.result.outcome == FirmwareStreamOutcome::Stopped;
    if (m_settings.waitBack && !m_stopping &&
        outcome.result.outcome == FirmwareStreamOutcome::Sent) {
        m_listener.OnPhase({outcome.pcs, SitePhase::WatchingBack, 0, false, std::nullopt});
        state->watch = std::make_unique<ComebackWatch>();
        state->watch->Start(outcome.pcs, *m_settings.waitBack,
                            [this](const ComebackOutcome& back) { OnBack(back); });
        return;
    }
    Conclude(*state);
}

void SiteUpdate::OnBack(const ComebackOutcome& back) {
    Pcs& state = *m_pcs[back.pcs];
    state.outcome.back = back;
    Conclude(state);
}
