// Firmware transfers that do not end with success: the PCS drops the connection, never
// connects, or the engineer closes the window meanwhile.
#include "FirmwareUpdateFixture.h"

#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

class Transfer : public FirmwareUpdateFixture {
protected:
    void ExpectNoSuccessLines() const {
        EXPECT_EQ(CountLines(Messages::FirmwareSent), 0u);
        EXPECT_EQ(CountLines(Messages::WaitForHmi), 0u);
    }
    void ExpectReadyForAnotherTry() {
        EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
        EXPECT_EQ(Window()->findChild<QWidget*>("IDC_UPDATE_PROGRESS"), nullptr);
    }
};

TEST_F(Transfer, APcsThatDropsTheConnectionEndsItWithConnectionDown) {
    ConnectPcs({"--drop-after", "65536"});
    ChooseFirmware(MakeFirmware(4 * 1024 * 1024 + 1));
    Click("IDC_UPDATE_NOW");
    EXPECT_EQ(BoxTexts().back(), Messages::ConnectionDown) << ::testing::PrintToString(BoxTexts());
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
}

TEST_F(Transfer, APcsThatClosesBeforeTakingTheLastBytesEndsItWithConnectionDown) {
    // Its small receive buffer cannot hold the bytes after the point where it closes.
    constexpr std::size_t kSize = 1024 * 1024;
    ConnectPcs({"--receive-buffer", "16384", "--drop-after", std::to_string(kSize - 100000)});
    ChooseFirmware(MakeFirmware(kSize));
    Click("IDC_UPDATE_NOW");
    EXPECT_EQ(BoxTexts().back(), Messages::ConnectionDown) << ::testing::PrintToString(BoxTexts());
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
}

class TransferWithoutPcs : public Transfer, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(TransferWithoutPcs, WithoutAConnectionFromThePcsTheUpdateFails) {
    StartPcs({"--no-connect-back"});
    OpenWindow({UniqueLoopbackAddress(2)});
    StartServer();
    ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(kAccessCode, Messages::PasswordSent));
    const auto access = m_pcs->WaitForEvent("access", 1s);
    ASSERT_TRUE(access);
    ASSERT_EQ(access->Get("accepted"), "true");
    ChooseFirmware(MakeFirmware(GetParam()));
    Click("IDC_UPDATE_NOW");
    EXPECT_EQ(BoxTexts().back(), Messages::TransferError);
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
}

// An empty file too: nothing sent is no success when there is no PCS to send to.
INSTANTIATE_TEST_SUITE_P(Sizes, TransferWithoutPcs,
                         ::testing::Values(std::size_t{10000}, std::size_t{0}));

TEST_F(Transfer, ClosingTheWindowStopsTheTransferAndEndsTheWindowAfterTheHandler) {
    // Larger than what the socket buffers on loopback take in, and slow enough to outlast
    // the close request.
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    ConnectPcs({"--read-rate", "4000000"});
    ChooseFirmware(MakeFirmware(kSize));
    const std::vector<std::string> boxesBefore = BoxTexts();
    std::optional<bool> handlerDoneWhenEnded;
    // The handler enables UPDATE NOW again as its last step.
    QObject::connect(qobject_cast<QDialog*>(Window()), &QDialog::finished,
                     [&] { handlerDoneWhenEnded = IsEnabled("IDC_UPDATE_NOW"); });
    QTimer::singleShot(300ms, Window(), [this] { Window()->close(); });
    Click("IDC_UPDATE_NOW");
    ExpectNoSuccessLines();
    EXPECT_EQ(BoxTexts(), boxesBefore);
    ASSERT_TRUE(WaitUntil([&] { return handlerDoneWhenEnded.has_value(); }, 5s));
    EXPECT_TRUE(*handlerDoneWhenEnded);
    EXPECT_FALSE(Window()->isVisible());
    // Closing the server's connections lets the PCS report all that was ever sent.
    m_dialog.reset();
    const auto closed = m_pcs->WaitForEvent("firmware_closed", 10s);
    ASSERT_TRUE(closed);
    EXPECT_LT(std::stoull(closed->Get("bytes")), kSize);
}

// Runs `during` once, from inside the transfer's own event handling, and returns whether it ran
// while the progress bar was up.
bool RunDuringTransfer(QWidget* window, const std::function<void()>& during) {
    auto* poll = new QTimer(window);
    bool ranDuringTransfer = false;
    QObject::connect(poll, &QTimer::timeout, window, [&, poll] {
        if (window->findChild<QWidget*>("IDC_UPDATE_PROGRESS") == nullptr)
            return;
        poll->stop();
        ranDuringTransfer = true;
        during();
    });
    poll->start(10);
    QTest::mouseClick(window->findChild<QPushButton*>("IDC_UPDATE_NOW"), Qt::LeftButton);
    delete poll;
    return ranDuringTransfer;
}

TEST_F(Transfer, EnterEscapeAndSendPasswordDuringATransferLeaveItToFinish) {
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    ConnectPcs({"--read-rate", "8000000"});
    const std::filesystem::path firmware = MakeFirmware(kSize);
    ChooseFirmware(firmware);
    const std::vector<std::string> boxesBefore = BoxTexts();
    std::optional<bool> sendPasswordUsable;
    const bool pressed = RunDuringTransfer(Window(), [&] {
        sendPasswordUsable = IsEnabled("IDC_SEND_PASSWORD");
        for (const char* name :
             {"IDC_PASSWORD", "IDC_FIRMWARE_PATH", "IDC_PCS_IP", "IDC_SERVER_IP", "IDC_MESSAGES"}) {
            QWidget* control = Find(name);
            control->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTest::mouseClick(Find("IDC_SEND_PASSWORD"), Qt::LeftButton);
    });
    ASSERT_TRUE(pressed);
    EXPECT_EQ(sendPasswordUsable, std::optional<bool>(false));
    EXPECT_TRUE(IsEnabled("IDC_SEND_PASSWORD"));
    EXPECT_TRUE(Window()->isVisible());
    const std::vector<std::string> lines = MessageLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], Messages::FirmwareSent);
    EXPECT_EQ(lines.back(), Messages::WaitForHmi);
    EXPECT_EQ(BoxTexts(), boxesBefore);
    const std::optional<PcsSimEvent> received = WaitForFirmware(kSize);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    // No second handshake ran: the PCS heard the access code once.
    EXPECT_EQ(m_pcs->EventsNamed("access").size(), 1u);
}

// The close requests other than the close box, which the test above this one covers.
TEST_F(Transfer, TheMenusCloseAndAltF4StopATransfer) {
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    const std::pair<const char*, std::function<void(QWidget*)>> requests[] = {
        {"menu Close",
         [](QWidget*) {
             TriggerSystemMenuClose();
         }},
        {"Alt+F4",
         [](QWidget*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::AltModifier);
         }},
    };
    ConnectPcs({"--read-rate", "4000000"});
    ChooseFirmware(MakeFirmware(kSize));
    for (const auto& closeRequest : requests) {
        SCOPED_TRACE(closeRequest.first);
        const auto& request = closeRequest.second;
        ASSERT_TRUE(RunDuringTransfer(Window(), [&] { request(Window()); }));
        ExpectNoSuccessLines();
        ASSERT_TRUE(WaitUntil([&] { return !Window()->isVisible(); }, 5s));
        EXPECT_EQ(static_cast<QDialog*>(Window())->result(), IDCANCEL);
        // Shown again, the same window and server take the next request.
        Window()->show();
    }
}

} // namespace
