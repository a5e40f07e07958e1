/*
 * Takes the typed code through the handshake in a fixed order: check the code, start the socket
 * layer, list the local addresses, search them for the one that reaches the right PCS, place the
 * update server, then send the access message. The search leaves its position in g_adapterCursor,
 * so a later run resumes there instead of at the first address. The connection that proved the
 * PCS's identity also carries the access message. The host is called at each step and does all
 * that concerns the front end.
 */
#include "modbus/AccessHandshake.h"

#include "frames/AccessMessage.h"
#include "frames/ModbusFrames.h"
#include "frames/ParseDottedQuad.h"
#include "modbus/AdapterCursor.h"
#include "modbus/ModbusTransport.h"
#include "platform/SecretMemory.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kIpv4AddressLength = 4;
constexpr std::size_t kHostNameBufferLength = 155;
constexpr auto kConnectWait = std::chrono::seconds(3);
constexpr auto kReplyWait = std::chrono::seconds(5);

std::string DottedText(std::uint32_t networkOrder) {
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// An outcome without a case of its own ends as TimedOut. SearchAdapters asks only about attempts
// that did not connect, so Connected does not get here from it.
HandshakeEnding EndingOf(ConnectOutcome outcome) {
    switch (outcome) {
    case ConnectOutcome::NoSocket:
        return HandshakeEnding::NoSocket;
    case ConnectOutcome::WaitFailed:
        return HandshakeEnding::WaitFailed;
    case ConnectOutcome::Connected:
    case ConnectOutcome::TimedOut:
        break;
    }
    return HandshakeEnding::TimedOut;
}

HandshakeOutcome Ended(HandshakeEnding ending) {
    HandshakeOutcome outcome;
    outcome.ending = ending;
    return outcome;
}

} // namespace

HandshakeOutcome AccessHandshake::Run() {
    // The code is held here, outside RunWithCode, so that one wipe covers each of its returns.
    std::string typed = m_host.ReadPassword();
    HandshakeOutcome outcome = RunWithCode(typed);
    WipeSecret(typed);
    return outcome;
}

HandshakeOutcome AccessHandshake::RunWithCode(const std::string& typed) {
    if (!m_host.IsAccessCode(typed))
        return Ended(HandshakeEnding::WrongPassword);
    // Comes as soon as the code is right, before any network step, so a run that fails later has
    // still enabled the choice.
    m_host.EnableChooseFirmware();
    WSADATA started{};
    // A failed start leaves nothing to release, so this return makes no WSACleanup call.
    if (WSAStartup(MAKEWORD(2, 0), &started) != 0)
        return Ended(HandshakeEnding::SocketLayerFailed);
    char hostName[kHostNameBufferLength] = {};
    const bool named = ::gethostname(hostName, sizeof hostName) == 0;
    // Both failures end up as an empty list; `named` then tells a missing host name from a missing
    // address.
    const std::optional<LocalAddressList> addresses =
        named ? m_host.LocalHostAddresses() : std::nullopt;
    if (!addresses) {
        WSACleanup();
        return Ended(named ? HandshakeEnding::NoLocalAddress : HandshakeEnding::NoLocalName);
    }
    g_adapterCursor.nEnd = kIpv4AddressLength;
    SearchResult searched = SearchAdapters(*addresses);
    if (const HandshakeEnding* ending = std::get_if<HandshakeEnding>(&searched)) {
        WSACleanup();
        return Ended(*ending);
    }
    const MatchedAdapter& adapter = std::get<MatchedAdapter>(searched);
    // Starts out as success with the address filled in; a later step that fails changes only the
    // ending.
    HandshakeOutcome outcome{HandshakeEnding::AccessSent, adapter.addressText};
    if (const std::optional<HandshakeEnding> stop = PlaceUpdateServer(adapter)) {
        outcome.ending = *stop;
        return outcome;
    }
    m_host.AnnounceAccess(adapter.addressText);
    std::string accessMessage = BuildAccessMessage(typed, adapter.addressText);
    if (!SendWhole(adapter.socket.Get(),
                   std::span(reinterpret_cast<const std::uint8_t*>(accessMessage.data()),
                             accessMessage.size())))
        outcome.ending = HandshakeEnding::AccessSendFailed;
    // The message is built from the typed code, so it is a second copy of the secret and is wiped
    // whether or not the send succeeded.
    WipeSecret(accessMessage);
    WSACleanup();
    return outcome;
}

AccessHandshake::SearchResult AccessHandshake::SearchAdapters(const LocalAddressList& addresses) {
    for (int position = g_adapterCursor.nIndex;; position = ++g_adapterCursor.nIndex) {
        // With nEnd at 4, positions 0 to 4 can be tried. If none matches, a list of two ends at
        // position 2 with NoAdapterMatched, while a list of six ends at position 5 with
        // SearchPastLastAdapter.
        if (position >= static_cast<int>(addresses.size()))
            return position > g_adapterCursor.nEnd ? HandshakeEnding::SearchPastLastAdapter
                                                   : HandshakeEnding::NoAdapterMatched;
        if (position > g_adapterCursor.nEnd)
            return HandshakeEnding::SearchPastLastAdapter;
        const std::uint32_t local = addresses[static_cast<std::size_t>(position)];
        ConnectAttempt attempt = ConnectToPcs(htonl(m_host.ReadPcsAddress()), local, kConnectWait);
        // A failed connection ends the whole search and leaves the cursor where it is, so the next
        // run tries this same address again. Only an address that connected without the right
        // identity moves the cursor on.
        if (attempt.outcome != ConnectOutcome::Connected)
            return EndingOf(attempt.outcome);
        if (AnswersWithExpectedIdentity(attempt.socket.Get()))
            return MatchedAdapter{position, std::move(attempt.socket), DottedText(local)};
    }
}

bool AccessHandshake::AnswersWithExpectedIdentity(SOCKET socket) {
    const ModbusReply reply = Exchange(socket, BuildIdentityRequest(), kReplyWait);
    // A late or broken reply counts as the wrong PCS, so the search goes on to the next address.
    if (reply.status != ReplyStatus::Whole)
        return false;
    const std::optional<PcsIdentity> identity = CheckIdentityReply(reply.bytes);
    const std::string_view expected(PCS_MODEL_IDENTITY);
    // The four-iterator form compares lengths too, so an expected text that is not exactly six
    // bytes long matches nothing.
    return identity &&
           std::equal(identity->begin(), identity->end(), expected.begin(), expected.end());
}

// Where the PCS answered another address than the first, the update server moves there,
// unless that address cannot be one the PCS connects back to.
std::optional<HandshakeEnding> AccessHandshake::PlaceUpdateServer(const MatchedAdapter& adapter) {
    // The position is the place in the address list, not the number of tries: a run that resumes
    // at 1 and matches there still moves the server.
    if (adapter.position == 0) {
        m_host.KeepUpdateServer();
        return std::nullopt;
    }
    std::array<std::uint8_t, 4> octets{};
    ParseDottedQuad(adapter.addressText.c_str(), 0, octets);
    if (octets[0] == 0)
        return HandshakeEnding::AdapterAddressZero;
    m_host.MoveUpdateServer(octets);
    return std::nullopt;
}
