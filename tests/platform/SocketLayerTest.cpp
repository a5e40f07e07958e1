// Waiting for a connection, the local address list, and text from the PCS.
#include "platform/LocalAddresses.h"
#include "platform/TextCodec.h"
#include "platform/Winsock.h"

#include "UniqueLoopbackAddress.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

sockaddr_in Endpoint(const std::string& address, std::uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr);
    return endpoint;
}

SOCKET StartConnect(const sockaddr_in& target) {
    const SOCKET client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return client;
}

TEST(WaitForConnect, AListeningPeerIsEstablished) {
    const sockaddr_in endpoint = Endpoint(UniqueLoopbackAddress(20), 0);
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
    const SOCKET client = StartConnect(bound);
    EXPECT_EQ(WaitForConnect(client, 2s), ConnectWait::Established);
    closesocket(client);
    closesocket(listener);
}

TEST(WaitForConnect, ARefusedAttemptNeverCountsAndWaitsOutTheLimit) {
    const SOCKET client = StartConnect(Endpoint(UniqueLoopbackAddress(21), 9));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForConnect(client, 300ms), ConnectWait::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 290ms);
    closesocket(client);
}

TEST(LocalAddressList, TheOverrideIsTakenInItsOrder) {
    const std::optional<LocalAddressList> list = ParseLocalAddressList("10.0.0.5,127.0.0.1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], htonl(0x0A000005));
    EXPECT_EQ((*list)[1], htonl(0x7F000001));
    EXPECT_TRUE(ParseLocalAddressList("")->empty());
    for (const char* bad : {"10.0.0", "10.0.0.5,,127.0.0.1", "host", "10.0.0.5;127.0.0.1"})
        EXPECT_FALSE(ParseLocalAddressList(bad).has_value()) << bad;
}

TEST(LocalAddressList, WithoutTheOverrideLoopbackComesLast) {
    ::unsetenv("KESTREL_LOCAL_ADDRESSES");
    const std::optional<LocalAddressList> list = LocalIPv4Addresses();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->empty());
    bool loopbackSeen = false;
    for (const std::uint32_t address : *list) {
        const bool loopback = (ntohl(address) >> 24) == 127;
        EXPECT_FALSE(loopbackSeen && !loopback) << "an outward address after loopback";
        loopbackSeen = loopbackSeen || loopback;
    }
}

TEST(TextFromThePcs, GbkIsShownAsItsCharacters) {
    EXPECT_EQ(Gbk936ToUtf8("\xC9\xFD\xBC\xB6\xB3\xC9\xB9\xA6"), "升级成功");
    EXPECT_EQ(Gbk936ToUtf8("OK 100%"), "OK 100%");
    // A cut-off character still gives a line.
    EXPECT_EQ(Gbk936ToUtf8("A\xC9"), "A\xEF\xBF\xBD");
}

} // namespace
