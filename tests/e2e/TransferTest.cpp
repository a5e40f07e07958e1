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
    UpdateNow();
    EXPECT_EQ(BoxTexts().back(), Messages::ConnectionDown) << ::testing::PrintToString(BoxTexts());
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
}

TEST_F(Transfer, APcsThatClosesBeforeTakingTheLastBytesEndsItWithConnectionDown) {
    // Its small receive buffer cannot hold the bytes after the point where it closes.
    constexpr std::size_t kSize = 1024 * 1024;
    ConnectPcs({"--receive-buffer", "16384", "--drop-after", std::to_string(kSize - 100000)});
    ChooseFirmware(MakeFirmware(kSize));
    UpdateNow();
    EXPECT_EQ(BoxTexts().back(), Messages::ConnectionDown) << ::testing::PrintToString(BoxTexts());
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
}

// The PCS's TCP takes the whole file into its buffer while the PCS reads half and resets: the
// window must not call that sent.
TEST_F(Transfer, APcsThatResetsAfterReadingHalfGetsNoSuccessLines) {
    constexpr std::size_t kSize = 100'000;
    ConnectPcs({"--receive-buffer", "1048576", "--drop-after", std::to_string(kSize / 2)});
    ChooseFirmware(MakeFirmware(kSize));
    UpdateNow();
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    // Which of the two depends on whether the last bytes were acknowledged before the reset.
    EXPECT_TRUE(boxes.back() == Messages::ResetAfterLastByte ||
                boxes.back() == Messages::ConnectionDown)
        << boxes.back();
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
}

// A PCS that stops reading but keeps its connection: at the stall limit the transfer ends as a
// connection down, instead of waiting for ever.
TEST_F(Transfer, APcsThatStopsReadingEndsItAtTheStallLimit) {
    SetSetting("StallSeconds", "1");
    ConnectPcs({"--receive-buffer", "16384", "--pause-after", "100000", "--pause-ms", "5000"});
    ChooseFirmware(MakeFirmware(4 * 1024 * 1024));
    UpdateNow();
    EXPECT_EQ(BoxTexts().back(), Messages::ConnectionDown) << ::testing::PrintToString(BoxTexts());
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
    // It reads again after its pause and finds the connection closed.
    EXPECT_TRUE(m_pcs->WaitForEvent("firmware_closed", 20s));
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
    UpdateNow();
    EXPECT_EQ(BoxTexts().back(), Messages::TransferError);
    ExpectNoSuccessLines();
    ExpectReadyForAnotherTry();
}

// A one-byte file too: the least there is to send is no success without a PCS to send to.
INSTANTIATE_TEST_SUITE_P(Sizes, TransferWithoutPcs,
                         ::testing::Values(std::size_t{10000}, std::size_t{1}));

// A close request stops the transfer at once, also with a "Connect" under way meanwhile: the
// PCS's connection is closed before the window object goes, with less than the file sent.
TEST_F(Transfer, ClosingTheWindowStopsTheTransferAndClosesTheConnection) {
    // Larger than what the socket buffers on loopback take in, and slow enough to outlast
    // the close request.
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    ConnectPcs({"--read-rate", "4000000"});
    ChooseFirmware(MakeFirmware(kSize));
    const std::vector<std::string> boxesBefore = BoxTexts();
    Click("IDC_UPDATE_NOW");
    ASSERT_FALSE(UpdateEnded());
    // A batch link towards an address where nothing answers at once: the connect waits.
    SetAddressText("IDC_BATCH_PCS_IP", "127.255.255.254");
    Click("IDC_CONNECT");
    Window()->close();
    ASSERT_TRUE(WaitUntil([&] { return !Window()->isVisible(); }, 5s));
    const auto closed = m_pcs->WaitForEvent("firmware_closed", 10s);
    ASSERT_TRUE(closed);
    EXPECT_LT(std::stoull(closed->Get("bytes")), kSize);
    ExpectNoSuccessLines();
    EXPECT_EQ(BoxTexts(), boxesBefore);
}

// While firmware streams, the window's handlers run and return at once: keys and clicks are
// handled, none starts a second run, and the transfer finishes.
TEST_F(Transfer, EnterEscapeAndSendPasswordDuringATransferLeaveItToFinish) {
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    ConnectPcs({"--read-rate", "8000000"});
    const std::filesystem::path firmware = MakeFirmware(kSize);
    ChooseFirmware(firmware);
    const std::vector<std::string> boxesBefore = BoxTexts();
    Click("IDC_UPDATE_NOW");
    ASSERT_FALSE(UpdateEnded());
    EXPECT_FALSE(IsEnabled("IDC_SEND_PASSWORD"));
    for (const char* name :
         {"IDC_PASSWORD", "IDC_FIRMWARE_PATH", "IDC_PCS_IP", "IDC_SERVER_IP", "IDC_MESSAGES"}) {
        QWidget* control = Find(name);
        control->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QTest::mouseClick(Find("IDC_SEND_PASSWORD"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return UpdateEnded(); }, 60s));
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

// The window is not held by the transfer: "UPDATE NOW" returns to the event loop while the
// PCS still has most of the file to read.
TEST_F(Transfer, UpdateNowReturnsBeforeThePcsHasTheFile) {
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    ConnectPcs({"--read-rate", "4000000"});
    ChooseFirmware(MakeFirmware(kSize));
    Click("IDC_UPDATE_NOW");
    EXPECT_FALSE(UpdateEnded());
    ASSERT_TRUE(WaitUntil([&] { return UpdateEnded(); }, 60s));
    EXPECT_EQ(MessageLines().back(), Messages::WaitForHmi);
    EXPECT_TRUE(WaitForFirmware(kSize));
}

// The close requests other than the close box, which the test above covers.
enum class CloseRequest { MenuClose, AltF4 };

class TransferCloseRequest : public Transfer, public ::testing::WithParamInterface<CloseRequest> {
protected:
    void Request() {
        if (GetParam() == CloseRequest::MenuClose)
            TriggerSystemMenuClose();
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::AltModifier);
    }
};

TEST_P(TransferCloseRequest, StopsATransfer) {
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    ConnectPcs({"--read-rate", "4000000"});
    ChooseFirmware(MakeFirmware(kSize));
    Click("IDC_UPDATE_NOW");
    ASSERT_FALSE(UpdateEnded());
    Request();
    ASSERT_TRUE(WaitUntil([&] { return !Window()->isVisible(); }, 5s));
    EXPECT_EQ(static_cast<QDialog*>(Window())->result(), IDCANCEL);
    ExpectNoSuccessLines();
    const auto closed = m_pcs->WaitForEvent("firmware_closed", 10s);
    ASSERT_TRUE(closed);
    EXPECT_LT(std::stoull(closed->Get("bytes")), kSize);
}

INSTANTIATE_TEST_SUITE_P(Requests, TransferCloseRequest,
                         ::testing::Values(CloseRequest::MenuClose, CloseRequest::AltF4),
                         [](const auto& info) {
                             return info.param == CloseRequest::MenuClose ? "MenuClose" : "AltF4";
                         });

} // namespace
