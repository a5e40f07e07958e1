// Batch setting through the main window against a simulated PCS on loopback.
#include "DialogTest.h"

#include "PcsSimProcess.h"
#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"

#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace {

class BatchSetting : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrel-batch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }
    void TearDown() override {
        DialogTest::TearDown();
        std::filesystem::current_path(m_previousFolder);
        std::filesystem::remove_all(m_folder);
    }
    void WriteList(const std::string& content) {
        std::ofstream(m_folder / "default.ini") << content;
    }
    void StartPcs(std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--address", m_pcsAddress, "--dump-registers"});
        m_pcs = std::make_unique<PcsSimProcess>(options);
    }
    void Connect() {
        OpenDialog();
        SetAddressText("IDC_BATCH_PCS_IP", m_pcsAddress);
        Click("IDC_CONNECT");
    }

    std::string m_pcsAddress = UniqueLoopbackAddress(1);
    std::unique_ptr<PcsSimProcess> m_pcs;
    std::filesystem::path m_folder;
    std::filesystem::path m_previousFolder;
};

TEST_F(BatchSetting, EveryPairLandsInTheRegistersInFileOrder) {
    StartPcs();
    WriteList("4096\n1500\n4097\r\n0\r\n4098\n65535\n");
    Connect();
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING")) << ::testing::PrintToString(BoxTexts());
    Click("IDC_BATCH_SETTING");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    EXPECT_EQ(m_boxes.back().icon, MessageBoxIcon::Warning);
    m_pcs->Stop();
    const std::vector<PcsSimEvent> written = m_pcs->EventsNamed("register_written");
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].Get("register"), "4096");
    EXPECT_EQ(written[0].Get("value"), "1500");
    EXPECT_EQ(written[1].Get("register"), "4097");
    EXPECT_EQ(written[2].Get("value"), "65535");
}

} // namespace
