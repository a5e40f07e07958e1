// How the window's controls become usable as the engineer works, and how it ends.
#include "DialogTest.h"

#include "UniqueLoopbackAddress.h"
#include "platform/IpAddressEdit.h"
#include "res/Messages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

class EnablingRules : public DialogTest {
protected:
    void StartServerOnLoopback() {
        SetAddressText("IDC_SERVER_IP", UniqueLoopbackAddress(0));
        Click("IDC_START_SERVER");
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{Messages::ServerEstablished});
    }
    int CountBoxes(const std::string& text) const {
        const std::vector<std::string> texts = BoxTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
};

TEST_F(EnablingRules, StartingTheServerSwapsStartForThePasswordField) {
    OpenDialog();
    StartServerOnLoopback();
    EXPECT_FALSE(IsEnabled("IDC_START_SERVER"));
    EXPECT_TRUE(IsEnabled("IDC_PASSWORD"));
    EXPECT_FALSE(IsEnabled("IDC_SEND_PASSWORD"));
}

TEST_F(EnablingRules, TypingAndDeletingOneCharacterLeavesSendPasswordEnabled) {
    OpenDialog();
    StartServerOnLoopback();
    auto* password = Find<QLineEdit>("IDC_PASSWORD");
    QTest::keyClick(password, Qt::Key_X);
    QTest::keyClick(password, Qt::Key_Backspace);
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(IsEnabled("IDC_SEND_PASSWORD"));
}

TEST_F(EnablingRules, NoRunStartsWithoutAPressOfSendPassword) {
    OpenDialog();
    StartServerOnLoopback();
    TypePassword("wrong");
    EXPECT_FALSE(WaitForBox(Messages::WrongPassword, 300ms));
}

TEST_F(EnablingRules, SendPasswordReleasesTheArmedWorkerOnce) {
    OpenDialog();
    StartServerOnLoopback();
    TypePassword("wrong");
    CWinThread* const first = m_dialog->m_pAccessThread;
    ASSERT_NE(first, nullptr);
    Click("IDC_SEND_PASSWORD");
    Click("IDC_SEND_PASSWORD"); // the run is under way: this press starts nothing
    ASSERT_TRUE(WaitForBox(Messages::WrongPassword, 5s));
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->m_pAccessThread != first; }, 2s));
    QTest::qWait(200);
    EXPECT_EQ(CountBoxes(Messages::WrongPassword), 1);
    EXPECT_FALSE(IsEnabled("IDC_CHOOSE_FIRMWARE"));

    Click("IDC_SEND_PASSWORD"); // the successor is armed: a new run
    EXPECT_TRUE(WaitUntil([&] { return CountBoxes(Messages::WrongPassword) == 2; }, 5s));
}

TEST_F(EnablingRules, SendPasswordDoesNothingWithoutAnArmedWorker) {
    UseLocalAddresses("not-an-address");
    OpenDialog();
    m_boxes.clear();
    Find<QLineEdit>("IDC_PASSWORD")->setText("wrong");
    ASSERT_TRUE(IsEnabled("IDC_SEND_PASSWORD"));
    Click("IDC_SEND_PASSWORD");
    EXPECT_FALSE(WaitUntil([&] { return !m_boxes.empty(); }, 500ms));
}

TEST_F(EnablingRules, CancellingTheFileChoiceStillEnablesUpdateNow) {
    OpenDialog();
    m_fileChoice.reset();
    Find<QPushButton>("IDC_CHOOSE_FIRMWARE")->setEnabled(true);
    Click("IDC_CHOOSE_FIRMWARE");
    EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    EXPECT_TRUE(Find<QLineEdit>("IDC_FIRMWARE_PATH")->text().isEmpty());
}

// Records the title of the modal box that opens next and closes it with its OK button.
std::string TitleOfNextModalBox(const std::function<void()>& open) {
    std::string title;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        title = modal->windowTitle().toStdString();
        if (auto* ok = modal->findChild<QPushButton*>("IDOK"))
            ok->click();
    });
    open();
    QCoreApplication::processEvents();
    return title;
}

TEST_F(EnablingRules, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
    OpenDialog();
    for (UINT command = 16; command <= 31; ++command)
        EXPECT_EQ(TitleOfNextModalBox([&] { m_dialog->PerformSysCommand(command); }),
                  "关于 Kestrel")
            << command;
}

TEST_F(EnablingRules, ARightClickOnTheBackgroundOffersTheAboutBox) {
    OpenDialog();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                            Window()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(Window(), &click);
    QMenu* menu = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<QMenu*>(top); candidate && candidate->isVisible())
            menu = candidate;
    ASSERT_NE(menu, nullptr);
    QAction* about = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("关于 Kestrel(&A)..."))
            about = action;
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(TitleOfNextModalBox([&] { about->trigger(); }), "关于 Kestrel");
    menu->close();
}

TEST_F(EnablingRules, OtherSystemCommandsOpenNoAboutBox) {
    OpenDialog();
    for (UINT command : {0u, 15u, 32u, 0xF010u})
        EXPECT_EQ(TitleOfNextModalBox([&] { m_dialog->PerformSysCommand(command); }), "")
            << command;
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(EnablingRules, EnterInAnAddressFieldEndsTheDialog) {
    OpenDialog();
    QLineEdit* field = Find<IpAddressEdit>("IDC_PCS_IP")->Field(2);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_EQ(static_cast<QDialog*>(Window())->result(), IDOK);
}

TEST_F(EnablingRules, EnterOnAFocusedButtonPressesIt) {
    OpenDialog();
    SetAddressText("IDC_SERVER_IP", "");
    Find("IDC_START_SERVER")->setFocus();
    QTest::keyClick(Find("IDC_START_SERVER"), Qt::Key_Return);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::ServerIpMissing});
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(EnablingRules, EscapeAndTheCloseBoxEndTheDialog) {
    OpenDialog();
    QTest::keyClick(Window(), Qt::Key_Escape);
    EXPECT_FALSE(Window()->isVisible());
    OpenDialog();
    Window()->close();
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_EQ(static_cast<QDialog*>(Window())->result(), IDCANCEL);
}

} // namespace
