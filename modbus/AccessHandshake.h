// One run of the update access handshake: checks the typed password, finds the local
// address that reaches the right PCS on its Modbus TCP port, moves the update server
// there if needed, and tells the PCS the access code and that address.
#pragma once

#include "modbus/AccessHandshakeHost.h"
#include "modbus/HandshakeOutcome.h"
#include "platform/UniqueSocket.h"

#include <optional>
#include <string>
#include <variant>

class AccessHandshake {
public:
    explicit AccessHandshake(AccessHandshakeHost& host) : m_host(host) {}

    HandshakeOutcome Run();

private:
    struct MatchedAdapter {
        int position;
        UniqueSocket socket;
        std::string addressText;
    };
    using SearchResult = std::variant<MatchedAdapter, HandshakeEnding>;

    HandshakeOutcome RunWithCode(const std::string& typed);
    SearchResult SearchAdapters(const LocalAddressList& addresses);
    bool AnswersWithExpectedIdentity(SOCKET socket);
    std::optional<HandshakeEnding> PlaceUpdateServer(const MatchedAdapter& adapter);

    AccessHandshakeHost& m_host;
};
