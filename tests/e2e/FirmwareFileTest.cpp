// The firmware file the window sends: the digest shown is that of the bytes sent, an empty
// file is refused at once, and the window keeps answering while a large file is read.
#include "FirmwareUpdateFixture.h"

#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"

#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class FirmwareFile : public FirmwareUpdateFixture {
protected:
    std::string DigestLine(const std::filesystem::path& file) {
        return file.filename().string() + ": " + std::to_string(std::filesystem::file_size(file)) +
               " bytes, SHA-256 " + Sha256Of(file) + ", not signed";
    }
};

TEST_F(FirmwareFile, AnEmptyFileIsRefusedWithABoxAndUpdateNowStaysDisabled) {
    ConnectPcs();
    const std::filesystem::path empty = m_folder / "empty.bin";
    std::ofstream(empty, std::ios::binary).flush();
    ChooseFirmware(empty);
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), Messages::FirmwareEmpty + empty.string());
    EXPECT_FALSE(IsEnabled("IDC_UPDATE_NOW"));
    // A file worth sending makes it usable again.
    ChooseFirmware(MakeFirmware(5000));
    EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    EXPECT_EQ(CountLines(Messages::FirmwareSent), 0u);
}

// The file changes after "Choose firmware" showed its digest: "UPDATE NOW" reads it again and
// shows the new digest before it sends, and the PCS gets exactly that file.
TEST_F(FirmwareFile, AFileChangedSinceItWasChosenShowsItsNewDigestBeforeItIsSent) {
    ConnectPcs();
    const std::filesystem::path firmware = MakeFirmware(60000);
    ChooseFirmware(firmware);
    ASSERT_TRUE(WaitForLine(DigestLine(firmware), 20s));
    std::ofstream(firmware, std::ios::binary | std::ios::trunc) << std::string(60000, 'y');
    UpdateNow();
    const std::vector<std::string> lines = MessageLines();
    const auto shown = std::find(lines.begin(), lines.end(), DigestLine(firmware));
    const auto sent = std::find(lines.begin(), lines.end(), Messages::FirmwareSent);
    ASSERT_NE(shown, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_LT(shown, sent);
    const std::optional<PcsSimEvent> received = WaitForFirmware(60000);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
}

// A file of some GiB takes seconds to read; a message posted meanwhile is handled before the
// reading ends. The file is sparse: it takes no room on the disk.
TEST_F(FirmwareFile, TheWindowAnswersWhileALargeFileIsRead) {
    OpenWindow({UniqueLoopbackAddress(2)});
    const std::filesystem::path large = m_folder / "large.bin";
    const int descriptor = ::open(large.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, off_t{4} << 30), 0);
    ::close(descriptor);
    Find<QPushButton>("IDC_CHOOSE_FIRMWARE")->setEnabled(true);
    const std::size_t before = MessageLines().size();
    m_fileChoice = large.string();
    Click("IDC_CHOOSE_FIRMWARE");
    bool handled = false;
    std::size_t linesThen = 0;
    QTimer::singleShot(0, Window(), [&] {
        handled = true;
        linesThen = MessageLines().size();
    });
    ASSERT_TRUE(WaitUntil([&] { return handled; }, 120s));
    EXPECT_EQ(linesThen, before) << ::testing::PrintToString(MessageLines());
    EXPECT_TRUE(m_dialog->IsReadingFirmware());
    std::filesystem::remove(large);
}

} // namespace
