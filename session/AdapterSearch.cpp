/*
 * Tries local addresses in turn until the PCS reached from one of them answers with the expected
 * model. Start fills the list, SearchFrom begins a probe, and OnProbed either advances the cursor
 * and searches on or ends through Finish. The position lives in the caller's cursor and is not
 * reset here, so a new Start goes on from where the cursor stands.
 */
#include "session/AdapterSearch.h"

#include <arpa/inet.h>

namespace {

// The length of an IPv4 host entry's address: positions past it are never tried.
constexpr int kIpv4AddressLength = 4;

HandshakeEnding EndingOf(ConnectOutcome outcome) {
    switch (outcome) {
    case ConnectOutcome::NoSocket:
        return HandshakeEnding::NoSocket;
    case ConnectOutcome::Refused:
        return HandshakeEnding::Refused;
    case ConnectOutcome::Connected:
    case ConnectOutcome::TimedOut:
        // OnProbed asks only about failed connections; Connected is listed to complete the switch.
        break;
    }
    return HandshakeEnding::TimedOut;
}

} // namespace

AdapterSearch::AdapterSearch(AdapterCursor& cursor, ProbeLimits limits)
    : m_cursor(cursor), m_limits(limits) {}

void AdapterSearch::Start(std::uint32_t pcs, std::optional<LocalAddressList> locals, Hooks hooks) {
    m_pcs = pcs;
    m_hooks = std::move(hooks);
    m_result = {};
    m_ended = false;
    if (!locals)
        locals = LocalIPv4Addresses();
    if (!locals) {
        Finish(HandshakeEnding::NoLocalAddress);
        return;
    }
    m_addresses = std::move(*locals);
    m_cursor.nEnd = kIpv4AddressLength;
    SearchFrom(m_cursor.nIndex);
}

void AdapterSearch::Stop() {
    // Set before the link closes, so that a probe result arriving after this cannot carry the
    // search on.
    m_ended = true;
    m_probe.Link().Close();
}

void AdapterSearch::SearchFrom(int position) {
    // The limit itself is still tried, so positions 0 to 4 are possible. With three addresses,
    // position 3 ends as NoAdapterMatched; with five or more, position 5 ends as
    // SearchPastLastAdapter.
    if (position >= static_cast<int>(m_addresses.size()) || position > m_cursor.nEnd) {
        Finish(position > m_cursor.nEnd ? HandshakeEnding::SearchPastLastAdapter
                                        : HandshakeEnding::NoAdapterMatched);
        return;
    }
    m_probe.Start(m_pcs, m_addresses[static_cast<std::size_t>(position)], m_limits,
                  [this](const IdentityProbeResult& result) { OnProbed(result); });
}

void AdapterSearch::OnProbed(const IdentityProbeResult& result) {
    const int position = m_cursor.nIndex;
    const std::uint32_t local = m_addresses[static_cast<std::size_t>(position)];
    if (m_hooks.probed)
        m_hooks.probed(local, position, result);
    // The hook above may have called Stop.
    if (m_ended)
        return;
    if (result.connect != ConnectOutcome::Connected) {
        Finish(EndingOf(result.connect));
        return;
    }
    // Kept for a wrong model too, so a failed search can still tell which identity came last.
    if (result.model)
        m_result.model = *result.model;
    if (!result.IsExpectedModel()) {
        SearchFrom(++m_cursor.nIndex);
        return;
    }
    m_result.local = local;
    m_result.position = position;
    // Beyond the first adapter, an address that reads as 0.x.x.x is no place for the PCS to
    // connect back to.
    const bool zero = position != 0 && (ntohl(local) >> 24) == 0;
    Finish(zero ? std::optional(HandshakeEnding::AdapterAddressZero) : std::nullopt);
}

void AdapterSearch::Finish(std::optional<HandshakeEnding> failure) {
    if (m_ended)
        return;
    // Set before the link is closed and the hook runs, so neither can lead to a second report.
    m_ended = true;
    if (failure)
        m_probe.Link().Close();
    m_result.failure = failure;
    // Copies: the hook may destroy this search.
    const auto finished = m_hooks.finished;
    const AdapterSearchResult result = m_result;
    finished(result);
}
