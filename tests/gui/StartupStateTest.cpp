// The main window as the engineer finds it before any input.
#include "DialogTest.h"

#include "platform/Profile.h"
#include "res/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QSettings>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Opens the dialog under various settings and local addresses and checks what it shows before a
// click or a key. Settings, addresses and the settings file are prepared before OpenDialog, and
// the window and the recorded message boxes are read after it. The tests cover the address fields
// and their fallbacks, the usable controls, the focus, the announced names, the icon, and the
// boxes shown when the local address lookup fails.
class StartupState : public DialogTest {};

TEST_F(StartupState, FieldsShowTheFactoryAddressesAndTheFirstLocalAddress) {
    // A stored address would replace the factory one, so the user's settings are emptied before
    // the window opens.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrel", "kestrel").clear();
    UseLocalAddresses("127.0.0.7,127.0.0.8,127.0.0.9");
    OpenDialog();
    EXPECT_EQ(AddressText("IDC_PCS_IP"), "192.168.1.10");
    EXPECT_EQ(AddressText("IDC_BATCH_PCS_IP"), "192.168.1.11");
    // Three local addresses are offered and the first one given is expected.
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), "127.0.0.7");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupState, AddressSettingsReplaceTheFactoryAddresses) {
    SetSetting("PcsAddress", "127.0.0.20");
    SetSetting("BatchPcsAddress", "127.0.0.21");
    OpenDialog();
    EXPECT_EQ(AddressText("IDC_PCS_IP"), "127.0.0.20");
    EXPECT_EQ(AddressText("IDC_BATCH_PCS_IP"), "127.0.0.21");
}

TEST_F(StartupState, AFifoAtTheSettingsPathOpensTheWindowWithTheFactoryAddresses) {
    const std::string path = ProfileFilePath();
    // mkfifo fails if something exists at the path; removing a missing file is no error.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A plain open of a FIFO for reading waits for a writer, and none comes here. That this call
    // returns at all is therefore part of the check.
    OpenDialog();
    EXPECT_EQ(AddressText("IDC_PCS_IP"), "192.168.1.10");
    EXPECT_EQ(AddressText("IDC_BATCH_PCS_IP"), "192.168.1.11");
    // Otherwise the FIFO would still stand at the settings path after this test.
    std::filesystem::remove(path);
}

TEST_F(StartupState, AnAddressSettingThatIsNoAddressFallsBackToTheFactoryOne) {
    // The last part is one above 255, the largest an IPv4 address can hold.
    SetSetting("PcsAddress", "127.0.0.256");
    OpenDialog();
    EXPECT_EQ(AddressText("IDC_PCS_IP"), "192.168.1.10");
}

TEST_F(StartupState, ServerAddressStaysBlankWhenThisPcHasNoAddress) {
    UseLocalAddresses("");
    OpenDialog();
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), "");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupState, OnlyTheServerConnectAddressesPathAndListAreUsable) {
    OpenDialog();
    for (const char* usable : {"IDC_START_SERVER", "IDC_PCS_IP", "IDC_FIRMWARE_PATH",
                               "IDC_SERVER_IP", "IDC_MESSAGES", "IDC_BATCH_PCS_IP", "IDC_CONNECT"})
        EXPECT_TRUE(IsEnabled(usable)) << usable;
    for (const char* unusable : {"IDC_PASSWORD", "IDC_SEND_PASSWORD", "IDC_CHOOSE_FIRMWARE",
                                 "IDC_UPDATE_NOW", "IDC_BATCH_SETTING"})
        EXPECT_FALSE(IsEnabled(unusable)) << unusable;
}

TEST_F(StartupState, FocusStartsOnStartUpdateServer) {
    OpenDialog();
    // For a window this is the child that gets the focus once the window is active, so the test
    // need not wait for activation.
    EXPECT_EQ(Window()->focusWidget(), Find("IDC_START_SERVER"));
}

TEST_F(StartupState, EveryControlCarriesItsNameAndWhatAScreenReaderAnnounces) {
    OpenDialog();
    const std::pair<const char*, const char*> expected[] = {
        {"IDC_START_SERVER", "Start update server"},
        {"IDC_PCS_IP", "PCS IP"},
        {"IDC_PASSWORD", "Password"},
        {"IDC_SEND_PASSWORD", "Send password"},
        {"IDC_SERVER_IP", "Server PC IP"},
        {"IDC_BATCH_PCS_IP", "Batch PCS IP"},
        {"IDC_CONNECT", "Connect"},
        {"IDC_BATCH_SETTING", "Batch setting"},
        {"IDC_UPDATE_NOW", "UPDATE NOW"},
        {"IDC_CHOOSE_FIRMWARE", "Choose firmware"},
    };
    // The left side is a std::string, so the names are compared by content and not by pointer.
    for (const auto& [name, announced] : expected)
        EXPECT_EQ(Find(name)->accessibleName().toStdString(), announced) << name;
}

TEST_F(StartupState, TheIconComesInEverySizeFrom16To256AndTheWindowShowsItsBigAndSmallOnes) {
    OpenDialog();
    // Stops the test here, as the next lines dereference the pointer.
    ASSERT_NE(m_dialog->m_hIcon, nullptr);
    const QList<QSize> sizes = m_dialog->m_hIcon->availableSizes();
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    // A pixmap can come out smaller than asked but is not scaled up, so this size needs a picture
    // of 256 pixels.
    EXPECT_EQ(m_dialog->m_hIcon->pixmap(256).size(), QSize(256, 256));
    const QList<QSize> shown = Window()->windowIcon().availableSizes();
    EXPECT_TRUE(shown.contains(QSize(16, 16)));
    EXPECT_TRUE(shown.contains(QSize(32, 32)));
}

TEST_F(StartupState, PasswordFieldMasksWhatIsTyped) {
    OpenDialog();
    EXPECT_EQ(Find<QLineEdit>("IDC_PASSWORD")->echoMode(), QLineEdit::Password);
}

TEST_F(StartupState, WithoutAnyLocalAddressListTheWindowOpensWithoutSendPasswordArmed) {
    UseLocalAddresses("not-an-address");
    OpenDialog();
    // The order counts too: the lookup error comes first, then the socket library's failure. The
    // window opens all the same.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::HostLookupError, Messages::SocketLibraryFailed}));
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), "");
    EXPECT_EQ(AddressText("IDC_PCS_IP"), "127.0.0.1");
    EXPECT_FALSE(m_dialog->IsAccessArmed());
}

TEST_F(StartupState, BoxesCarryTheProgramNameAsCaption) {
    UseLocalAddresses("not-an-address");
    OpenDialog();
    // front() on an empty vector is undefined, so the test must end here if no box came.
    ASSERT_FALSE(m_boxes.empty());
    // The caption follows the running executable, here the test program, less its last suffix.
    EXPECT_EQ(m_boxes.front().caption,
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString());
    EXPECT_EQ(m_boxes.front().icon, MessageBoxIcon::None);
}

} // namespace
