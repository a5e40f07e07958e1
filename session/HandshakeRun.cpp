#include "session/HandshakeRun.h"

#include "session/DottedText.h"

#include "frames/AccessMessage.h"
#include "platform/CallLast.h"
#include "platform/SecretMemory.h"

namespace {

constexpr int kIpv4AddressLength = 4;
constexpr std::size_t kHostNameBufferLength = 155;

HandshakeEnding EndingOf(ConnectOutcome outcome) {
    switch (outcome) {
    case ConnectOutcome::NoSocket:
        return HandshakeEnding::NoSocket;
    case ConnectOutcome::Refused:
        return HandshakeEnding::Refused;
    case ConnectOutcome::Connected:
    case ConnectOutcome::TimedOut:
        break;
    }
    return HandshakeEnding::TimedOut;
}

} // namespace

HandshakeRun::HandshakeRun(HandshakeRequest request, AdapterCursor& cursor, ProbeLimits limits,
                           Hooks hooks)
    : m_request(std::move(request)), m_cursor(cursor), m_limits(limits), m_hooks(std::move(hooks)) {
    m_outcome.pcs = m_request.pcs;
}

HandshakeRun::~HandshakeRun() {
    WipeSecret(m_request.typedCode);
}

void HandshakeRun::Start() {
    if (m_request.knownCodeMatches) {
        OnCodeKnown(*m_request.knownCodeMatches);
        return;
    }
    m_codeCheck = std::make_unique<AccessCodeCheck>(m_request.typedCode,
                                                    [this](bool matches) { OnCodeKnown(matches); });
}

void HandshakeRun::OnCodeKnown(bool matches) {
    m_hooks.codeChecked(m_request.typedCode, matches);
    if (!matches) {
        Finish(HandshakeEnding::WrongPassword);
        return;
    }
    WSADATA started{};
    if (WSAStartup(MAKEWORD(2, 0), &started) != 0) {
        Finish(HandshakeEnding::SocketLayerFailed);
        return;
    }
    char hostName[kHostNameBufferLength] = {};
    if (::gethostname(hostName, sizeof hostName) != 0) {
        Finish(HandshakeEnding::NoLocalName);
        return;
    }
    const std::optional<LocalAddressList> addresses =
        m_request.localAddresses ? m_request.localAddresses : LocalIPv4Addresses();
    if (!addresses) {
        Finish(HandshakeEnding::NoLocalAddress);
        return;
    }
    m_addresses = *addresses;
    m_cursor.nEnd = kIpv4AddressLength;
    SearchFrom(m_cursor.nIndex);
}

void HandshakeRun::Stop() {
    Finish(HandshakeEnding::Stopped);
}

void HandshakeRun::SearchFrom(int position) {
    if (position >= static_cast<int>(m_addresses.size()) || position > m_cursor.nEnd) {
        Finish(position > m_cursor.nEnd ? HandshakeEnding::SearchPastLastAdapter
                                        : HandshakeEnding::NoAdapterMatched);
        return;
    }
    m_probe.Start(m_request.pcs, m_addresses[static_cast<std::size_t>(position)], m_limits,
                  [this](const IdentityProbeResult& result) { OnProbed(result); });
}

void HandshakeRun::OnProbed(const IdentityProbeResult& result) {
    if (result.connect != ConnectOutcome::Connected) {
        Finish(EndingOf(result.connect));
        return;
    }
    if (result.model)
        m_outcome.model = *result.model;
    if (result.IsExpectedModel()) {
        PlaceServerAndSend();
        return;
    }
    SearchFrom(++m_cursor.nIndex);
}

// Where the PCS answered another address than the first, the update server moves there,
// unless that address cannot be one the PCS connects back to.
void HandshakeRun::PlaceServerAndSend() {
    const std::uint32_t local = m_addresses[static_cast<std::size_t>(m_cursor.nIndex)];
    m_outcome.adapterAddress = DottedText(local);
    if (m_cursor.nIndex != 0 && (ntohl(local) >> 24) == 0) {
        Finish(HandshakeEnding::AdapterAddressZero);
        return;
    }
    const bool listening = m_hooks.placeServer(local, m_cursor.nIndex);
    // A box shown meanwhile may have let a stop request in.
    if (m_ended)
        return;
    if (!listening) {
        Finish(HandshakeEnding::ServerNotListening);
        return;
    }
    SendAccess();
}

void HandshakeRun::SendAccess() {
    m_hooks.announce(m_outcome.adapterAddress);
    if (m_ended)
        return;
    std::string accessMessage = BuildAccessMessage(m_request.typedCode, m_outcome.adapterAddress);
    const bool sent = m_probe.Link().Send(std::span(
        reinterpret_cast<const std::uint8_t*>(accessMessage.data()), accessMessage.size()));
    WipeSecret(accessMessage);
    WSACleanup();
    Finish(sent ? HandshakeEnding::AccessSent : HandshakeEnding::AccessSendFailed);
}

void HandshakeRun::Finish(HandshakeEnding ending) {
    if (m_ended)
        return;
    m_ended = true;
    m_codeCheck.reset();
    m_probe.Link().Close();
    WipeSecret(m_request.typedCode);
    m_outcome.ending = ending;
    CallLast(m_hooks.finished, m_outcome);
}
