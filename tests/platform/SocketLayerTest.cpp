// The local address list, and text from the PCS.
#include "platform/LocalAddresses.h"
#include "platform/TextCodec.h"
#include "platform/Winsock.h"

#include <gtest/gtest.h>

namespace {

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
