// A whole firmware update through the main window against a simulated PCS.
#include "FirmwareUpdateFixture.h"

#include "UniqueLoopbackAddress.h"
#include "modbus/AdapterCursor.h"
#include "res/Messages.h"

#include <fstream>

using namespace std::chrono_literals;

namespace {

class FirmwareUpdate : public FirmwareUpdateFixture {};

class FirmwareSizes : public FirmwareUpdate, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FirmwareSizes, ThePcsReceivesTheFileByteForByte) {
    StartPcs();
    OpenWindow({UniqueLoopbackAddress(2)});
    StartServer();
    GrantAccess();
    const std::filesystem::path firmware = MakeFirmware(GetParam());
    ChooseFirmware(firmware);
    ASSERT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    Click("IDC_UPDATE_NOW");
    const std::vector<std::string> lines = MessageLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], Messages::FirmwareSent);
    EXPECT_EQ(lines.back(), Messages::WaitForHmi);
    EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    EXPECT_EQ(Window()->findChild<QWidget*>("IDC_UPDATE_PROGRESS"), nullptr);
    if (GetParam() == 0)
        return;
    const std::optional<PcsSimEvent> received = WaitForFirmware(GetParam());
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FirmwareSizes,
                         ::testing::Values(std::size_t{0}, std::size_t{4096}, std::size_t{4097},
                                           std::size_t{3 * 1024 * 1024 + 123}));

TEST_F(FirmwareUpdate, FirstAddressThatReachesThePcsIsAnnouncedAsNormal) {
    StartPcs();
    const std::string first = UniqueLoopbackAddress(2);
    OpenWindow({first, UniqueLoopbackAddress(3)});
    StartServer();
    GrantAccess();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::ServerIpNormal,
                                        Messages::PasswordSent}));
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), first);
    EXPECT_TRUE(IsEnabled("IDC_CHOOSE_FIRMWARE"));
    const std::vector<std::string> lines = MessageLines();
    EXPECT_EQ(lines.front(), "*********" + first);
    const auto access = m_pcs->WaitForEvent("access", 1s);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("address"), first);
    EXPECT_EQ(access->Get("accepted"), "true");
}

TEST_F(FirmwareUpdate, ServerMovesToTheSecondAddressWhenTheFirstReachesAnotherDevice) {
    // The first address's text is longer than the second's: nothing of it may remain.
    const std::string first = UniqueLoopbackAddress(200);
    const std::string second = UniqueLoopbackAddress(5);
    StartPcs({"--identity-for", first + "=XYZ999"});
    OpenWindow({first, second});
    StartServer();
    GrantAccess();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::ServerReinstituted,
                                        Messages::ServerIpCheckSuccess, Messages::PasswordSent}));
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), second);
    EXPECT_EQ(MessageLines().front(), "*********" + second);
    const auto access = m_pcs->WaitForEvent("access", 1s);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("address"), second);
    EXPECT_EQ(g_adapterCursor.nIndex, 1);
}

TEST_F(FirmwareUpdate, ASecondUpdateSendsTheWholeFileAgainFromItsFirstByte) {
    ConnectPcs();
    const std::size_t size = 100 * 1024 + 3;
    const std::filesystem::path firmware = MakeFirmware(size);
    ChooseFirmware(firmware);
    Click("IDC_UPDATE_NOW");
    ASSERT_TRUE(WaitForFirmware(size));
    Click("IDC_UPDATE_NOW");
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 2u);
    const std::optional<PcsSimEvent> received = WaitForFirmware(2 * size);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256OfRepeated(firmware, 2));
}

TEST_F(FirmwareUpdate, AFileOf2GiBOrMoreIsSentWhole) {
    // Beyond what 32 bits count; sparse, so it costs no disk. The PCS counts the bytes.
    constexpr std::uint64_t kSize = (std::uint64_t{1} << 31) + 4097;
    ConnectPcs({"--discard", "--report-every", std::to_string(kSize)});
    const std::filesystem::path firmware = m_folder / "large-firmware.bin";
    std::ofstream(firmware, std::ios::binary).close();
    std::filesystem::resize_file(firmware, kSize);
    ChooseFirmware(firmware);
    Click("IDC_UPDATE_NOW");
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 1u) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(WaitForFirmware(kSize));
}

} // namespace
