// The search for the local address that reaches the PCS, as a normal user runs it: binding
// port 502 fails, and each probe must still leave from the address it tests.
#include "FirmwareUpdateFixture.h"

#include "UniqueLoopbackAddress.h"
#include "platform/UniqueSocket.h"
#include "res/Messages.h"

namespace {

class AdapterSearch : public FirmwareUpdateFixture {};

// Holds port 502 of an address, as another program or a connection in TIME_WAIT would.
UniqueSocket HoldPort502(const std::string& address) {
    UniqueSocket holder(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(502);
    ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    if (::bind(holder.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        holder.Reset();
    return holder;
}

TEST_F(AdapterSearch, WithPort502TakenTheAddressThatReachesThePcsGetsTheWholeUpdate) {
    const std::string first = UniqueLoopbackAddress(210);
    const std::string second = UniqueLoopbackAddress(211);
    const UniqueSocket firstHeld = HoldPort502(first);
    const UniqueSocket secondHeld = HoldPort502(second);
    ASSERT_TRUE(firstHeld.IsOpen() && secondHeld.IsOpen());
    // The right identity goes only to requests that come from the second address.
    StartPcs({"--identity", "XYZ999", "--identity-for", second + "=MVQ417"});
    OpenWindow({first, second});
    StartServer();
    GrantAccess();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::ServerReinstituted,
                                        Messages::ServerIpCheckSuccess, Messages::PasswordSent}));
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), second);
    const auto access = m_pcs->WaitForEvent("access", std::chrono::seconds(1));
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("address"), second);
    EXPECT_EQ(access->Get("peer"), second);

    const std::size_t size = 256 * 1024 + 5;
    const std::filesystem::path firmware = MakeFirmware(size);
    ChooseFirmware(firmware);
    UpdateNow();
    const std::optional<PcsSimEvent> received = WaitForFirmware(size);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

// A PCS whose stack sends the reply's header and its data in two segments.
TEST_F(AdapterSearch, AnIdentityReplyInTwoSegmentsIsReadWhole) {
    StartPcs({"--fault", "split", "--fault-delay-ms", "300"});
    OpenWindow({UniqueLoopbackAddress(212)});
    StartServer();
    GrantAccess();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::ServerIpNormal,
                                        Messages::PasswordSent}));
}

} // namespace
