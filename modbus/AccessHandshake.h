// One run of the update access handshake: checks the typed password, finds the local
// address that reaches the right PCS on its Modbus TCP port, moves the update server
// there if needed, and tells the PCS the access code and that address.
#pragma once

#include "modbus/AccessHandshakeHost.h"
#include "platform/Winsock.h"

#include <optional>
#include <string>

class AccessHandshake {
public:
    explicit AccessHandshake(AccessHandshakeHost& host) : m_host(host) {}

    void Run();

private:
    struct MatchedAdapter {
        int position;
        SOCKET socket;
        std::string addressText;
    };

    std::optional<LocalAddressList> LookUpLocalAddresses();
    std::optional<MatchedAdapter> SearchAdapters(const LocalAddressList& addresses);
    std::optional<SOCKET> ConnectFrom(std::uint32_t localAddress);
    bool AnswersWithExpectedIdentity(SOCKET socket);
    [[noreturn]] void EndSearchWithoutMatch(int position);
    void AnnounceAdapter(const MatchedAdapter& adapter, const std::string& accessMessage);
    void SendAccessMessage(const MatchedAdapter& adapter, const std::string& accessMessage);
    void EndRun(const char* message);

    AccessHandshakeHost& m_host;
};
