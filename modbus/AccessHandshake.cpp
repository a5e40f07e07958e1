#include "modbus/AccessHandshake.h"

#include "modbus/AccessMessage.h"
#include "modbus/AdapterCursor.h"
#include "modbus/ModbusFrames.h"
#include "modbus/ParseDottedQuad.h"
#include "platform/WinApp.h"
#include "res/Messages.h"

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

sockaddr_in ModbusEndpoint(std::uint32_t networkOrder) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(MODBUS_TCP_PORT);
    endpoint.sin_addr.s_addr = networkOrder;
    return endpoint;
}

} // namespace

void AccessHandshake::Run() {
    const std::string typed = m_host.ReadPassword();
    if (!m_host.IsAccessCode(typed)) {
        EndRun(Messages::WrongPassword);
        return;
    }
    m_host.EnableChooseFirmware();
    WSADATA started{};
    if (WSAStartup(MAKEWORD(2, 0), &started) != 0) {
        m_host.ShowMessage(Messages::WsaStartupFailed);
        AfxEndProcess(-1);
    }
    const std::optional<LocalAddressList> addresses = LookUpLocalAddresses();
    if (!addresses)
        return;
    g_adapterCursor.nEnd = kIpv4AddressLength;
    const std::optional<MatchedAdapter> adapter = SearchAdapters(*addresses);
    if (!adapter)
        return;
    const std::string accessMessage = BuildAccessMessage(typed, adapter->addressText);
    AnnounceAdapter(*adapter, accessMessage);
    m_host.AddMessageLine(Messages::MaskedAccessCode + adapter->addressText);
    SendAccessMessage(*adapter, accessMessage);
    closesocket(adapter->socket);
    WSACleanup();
    m_host.ArmSuccessor();
}

std::optional<LocalAddressList> AccessHandshake::LookUpLocalAddresses() {
    char hostName[kHostNameBufferLength] = {};
    const char* failure = Messages::NoLocalName;
    if (::gethostname(hostName, sizeof hostName) == 0) {
        if (std::optional<LocalAddressList> addresses = m_host.LocalHostAddresses())
            return addresses;
        failure = Messages::NoLocalIp;
    }
    WSACleanup();
    EndRun(failure);
    return std::nullopt;
}

std::optional<AccessHandshake::MatchedAdapter>
AccessHandshake::SearchAdapters(const LocalAddressList& addresses) {
    for (int position = g_adapterCursor.nIndex;; position = ++g_adapterCursor.nIndex) {
        if (position >= static_cast<int>(addresses.size()))
            EndSearchWithoutMatch(position);
        if (position > g_adapterCursor.nEnd) {
            m_host.ShowMessage(Messages::WirelessErr3);
            AfxEndProcess(0);
        }
        const std::optional<SOCKET> socket =
            ConnectFrom(addresses[static_cast<std::size_t>(position)]);
        if (!socket)
            return std::nullopt;
        MatchedAdapter adapter{position, *socket,
                               DottedText(addresses[static_cast<std::size_t>(position)])};
        if (AnswersWithExpectedIdentity(*socket))
            return adapter;
        closesocket(*socket);
    }
}

std::optional<SOCKET> AccessHandshake::ConnectFrom(std::uint32_t localAddress) {
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
        WSACleanup();
        EndRun(Messages::MonitoringSocketFailed);
        return std::nullopt;
    }
    unsigned long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    const sockaddr_in pcs = ModbusEndpoint(htonl(m_host.ReadPcsAddress()));
    const sockaddr_in local = ModbusEndpoint(localAddress);
    // Either may fail; the wait below decides what follows.
    ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    ::connect(socket, reinterpret_cast<const sockaddr*>(&pcs), sizeof pcs);
    const ConnectWait waited = WaitForConnect(socket, kConnectWait);
    if (waited == ConnectWait::Established)
        return socket;
    closesocket(socket);
    WSACleanup();
    EndRun(waited == ConnectWait::Failed ? Messages::TargetConnectFailed
                                         : Messages::HandshakeTimeout);
    return std::nullopt;
}

bool AccessHandshake::AnswersWithExpectedIdentity(SOCKET socket) {
    unsigned long blocking = 0;
    ioctlsocket(socket, FIONBIO, &blocking);
    SetReceiveTimeout(socket, kReplyWait);
    const ModbusRequest request = BuildIdentityRequest();
    ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
    std::array<std::uint8_t, IDENTITY_REPLY_SIZE> reply{};
    const ssize_t received = ::recv(socket, reply.data(), reply.size(), 0);
    const std::optional<PcsIdentity> identity = CheckIdentityReply(
        std::span(reply.data(), received > 0 ? static_cast<std::size_t>(received) : 0));
    const std::string_view expected(PCS_MODEL_IDENTITY);
    return identity &&
           std::equal(identity->begin(), identity->end(), expected.begin(), expected.end());
}

void AccessHandshake::EndSearchWithoutMatch(int position) {
    m_host.ShowMessage(position > g_adapterCursor.nEnd ? Messages::WirelessErr3
                                                       : Messages::ServerIpCheckFailed);
    AfxEndProcess(0);
}

void AccessHandshake::AnnounceAdapter(const MatchedAdapter& adapter,
                                      const std::string& accessMessage) {
    if (adapter.position == 0) {
        m_host.ShowMessage(Messages::ServerIpNormal);
        return;
    }
    std::array<std::uint8_t, 4> octets{};
    ParseDottedQuad(accessMessage.c_str(), static_cast<int>(ACCESS_CODE_LENGTH), octets);
    if (octets[0] == 0) {
        m_host.ShowMessage(Messages::WirelessErr1);
        AfxEndProcess(0);
    }
    m_host.SetServerAddress(octets);
    m_host.RestartUpdateServer();
    m_host.ShowMessage(Messages::ServerIpCheckSuccess);
}

void AccessHandshake::SendAccessMessage(const MatchedAdapter& adapter,
                                        const std::string& accessMessage) {
    const ssize_t sent =
        ::send(adapter.socket, accessMessage.data(), accessMessage.size(), MSG_NOSIGNAL);
    m_host.ShowMessage(sent == static_cast<ssize_t>(accessMessage.size())
                           ? Messages::PasswordSent
                           : Messages::PasswordSendFailed);
}

void AccessHandshake::EndRun(const char* message) {
    m_host.ShowMessage(message);
    m_host.ArmSuccessor();
}
