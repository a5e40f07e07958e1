// The local address list, and text from the PCS.
#include "platform/LocalAddresses.h"
#include "platform/TextCodec.h"
#include "platform/Winsock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

namespace {

// Checks how a list of local IPv4 addresses is made, either parsed from an override text or
// gathered from the machine's adapters, and how GBK bytes become UTF-8. The gathering tests share
// the environment variable KESTREL_LOCAL_ADDRESSES with the whole process, so each one sets or
// clears it before asking for the list. The adapter test builds its own network in a child
// process, which leaves the machine's real adapters alone.
TEST(LocalAddressList, TheOverrideIsTakenInItsOrder) {
    const std::optional<LocalAddressList> list = ParseLocalAddressList("10.0.0.5,127.0.0.1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], htonl(0x0A000005));
    EXPECT_EQ((*list)[1], htonl(0x7F000001));
    // Empty text is a valid list of no addresses, distinct from the nullopt that a malformed text
    // gives.
    EXPECT_TRUE(ParseLocalAddressList("")->empty());
    EXPECT_EQ(ParseLocalAddressList(" 10.0.0.5 , 127.0.0.1 "), list);
    // One malformed entry rejects the whole list, even when the others are good. An empty entry
    // between two commas counts as malformed, and a semicolon does not separate entries.
    for (const char* bad : {"10.0.0", "10.0.0.5,,127.0.0.1", "host", "10.0.0.5;127.0.0.1"}) {
        std::string problem;
        EXPECT_FALSE(ParseLocalAddressList(bad, &problem).has_value()) << bad;
        EXPECT_NE(problem.find("not a dotted IPv4 address"), std::string::npos) << bad;
    }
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

// A tap device has a carrier only while a program holds it open.
int OpenTap(const char* name) {
    const int tun = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    ifreq request{};
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    // Copying at most IFNAMSIZ - 1 bytes keeps the last zero of the zeroed request, so the name
    // stays terminated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return tun >= 0 && ::ioctl(tun, TUNSETIFF, &request) == 0 ? tun : -1;
}

// In a network namespace of its own, an unplugged adapter is made before one with a carrier;
// the one with a carrier must come first.
TEST(LocalAddressList, AdaptersWithACarrierComeBeforeUnpluggedOnes) {
    // unshare moves only the calling process into the new namespace, so the child does it and the
    // test runner keeps its network.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("KESTREL_LOCAL_ADDRESSES");
        if (::unshare(CLONE_NEWNET) != 0)
            ::_exit(77);
        if (std::system("ip link set lo up && ip tuntap add dev unplugged mode tap && "
                        "ip addr add 10.213.0.1/24 dev unplugged && "
                        "ip link set unplugged up") != 0 ||
            OpenTap("plugged") < 0 ||
            std::system("ip addr add 10.213.1.1/24 dev plugged && ip link set plugged up") != 0)
            ::_exit(78);
        const std::optional<LocalAddressList> list = LocalIPv4Addresses();
        const LocalAddressList expected{htonl(0x0AD50101), htonl(0x0AD50001), htonl(0x7F000001)};
        ::_exit(list == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Statuses 77 and 78 mean that the setup failed, so nothing was learnt about the order.
    if (WEXITSTATUS(status) == 77 || WEXITSTATUS(status) == 78)
        GTEST_SKIP() << "no network namespace with tap adapters can be made here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an unplugged adapter came before one with a carrier";
}

// A malformed override must say why, or the handshake is off for the session without a word.
TEST(LocalAddressList, AMalformedOverrideSaysWhyOnStandardError) {
    ::setenv("KESTREL_LOCAL_ADDRESSES", "10.0.0.5,hostname", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LocalIPv4Addresses().has_value());
    const std::string said = testing::internal::GetCapturedStderr();
    ::unsetenv("KESTREL_LOCAL_ADDRESSES");
    EXPECT_NE(said.find("KESTREL_LOCAL_ADDRESSES"), std::string::npos) << said;
    // The message quotes the entry that failed, not the whole override.
    EXPECT_NE(said.find("\"hostname\""), std::string::npos) << said;
}

TEST(TextFromThePcs, GbkIsShownAsItsCharacters) {
    // Each character is two bytes, C9 FD being the first.
    EXPECT_EQ(Gbk936ToUtf8("\xC9\xFD\xBC\xB6\xB3\xC9\xB9\xA6"), "升级成功");
    EXPECT_EQ(Gbk936ToUtf8("OK 100%"), "OK 100%");
    // A cut-off character still gives a line.
    EXPECT_EQ(Gbk936ToUtf8("A\xC9"), "A\xEF\xBF\xBD");
}

} // namespace
