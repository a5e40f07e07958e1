/*
 * Takes one handshake from the typed code to the sent access message, each step starting the next
 * from its own result: code verdict, adapter search, server placing, send. Endings pass through
 * Finish, which m_ended lets through once, and m_outcome is filled along the way so that even a
 * failed run reports how far it got.
 */
#include "session/HandshakeRun.h"

#include "session/DottedText.h"

#include "frames/AccessMessage.h"
#include "platform/CallLast.h"
#include "platform/SecretMemory.h"

HandshakeRun::HandshakeRun(HandshakeRequest request, AdapterCursor& cursor, ProbeLimits limits,
                           Hooks hooks)
    : m_request(std::move(request)), m_hooks(std::move(hooks)), m_search(cursor, limits) {
    // A short code lives inside the string itself, and a move leaves it there.
    WipeSecret(request.typedCode);
    m_outcome.pcs = m_request.pcs;
}

HandshakeRun::~HandshakeRun() {
    // Covers a run destroyed before its end; Finish has wiped the code otherwise.
    WipeSecret(m_request.typedCode);
}

void HandshakeRun::Start() {
    // With a verdict already known, the next step runs inside this call: a false one reaches the
    // finished hook before Start returns.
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
    m_search.Start(m_request.pcs, m_request.localAddresses,
                   {nullptr, [this](const AdapterSearchResult& result) {
                        OnSearched(result);
                    }});
}

void HandshakeRun::Stop() {
    Finish(HandshakeEnding::Stopped);
}

void HandshakeRun::OnSearched(const AdapterSearchResult& result) {
    // Kept before the failure is looked at, so a search that failed late still reports the model
    // and address it reached.
    m_outcome.model = result.model;
    if (result.local)
        m_outcome.adapterAddress = DottedText(*result.local);
    if (result.failure) {
        Finish(*result.failure);
        return;
    }
    // Relies on a search without a failure having found a local address.
    PlaceServerAndSend(*result.local, result.position);
}

// Where the PCS answered another address than the first, the update server moves there.
void HandshakeRun::PlaceServerAndSend(std::uint32_t local, int position) {
    const bool listening = m_hooks.placeServer(local, position);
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
    // This hook too may have stopped the run, and the typed code is wiped by then, so no message
    // may be built from it.
    if (m_ended)
        return;
    std::string accessMessage = BuildAccessMessage(m_request.typedCode, m_outcome.adapterAddress);
    const bool sent = m_search.Link().Send(std::span(
        reinterpret_cast<const std::uint8_t*>(accessMessage.data()), accessMessage.size()));
    // The message was built from the code, so it is wiped as soon as the send returns, whether or
    // not that worked.
    WipeSecret(accessMessage);
    Finish(sent ? HandshakeEnding::AccessSent : HandshakeEnding::AccessSendFailed);
}

void HandshakeRun::Finish(HandshakeEnding ending) {
    if (m_ended)
        return;
    // Set before anything else, so that a Stop made from the finished hook returns at once and the
    // hook is not called twice.
    m_ended = true;
    m_codeCheck.reset();
    m_search.Stop();
    WipeSecret(m_request.typedCode);
    m_outcome.ending = ending;
    CallLast(m_hooks.finished, m_outcome);
}
