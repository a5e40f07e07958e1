// How the window's controls become usable as the engineer works, and how it ends.
#include "DialogTest.h"

#include "UniqueLoopbackAddress.h"
#include "app/MessageList.h"
#include "platform/IpAddressEdit.h"
#include "res/Messages.h"
#include "res/resource.h"

#include <QAccessible>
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
    // The whole list of boxes is compared, so call this before anything else has shown a box. A
    // failed ASSERT leaves only this helper; the calling test goes on.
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
    // The server alone isn't enough for this button: it waits for an edit in the password field.
    EXPECT_FALSE(IsEnabled("IDC_SEND_PASSWORD"));
}

TEST_F(EnablingRules, TypingAndDeletingOneCharacterLeavesSendPasswordEnabled) {
    OpenDialog();
    StartServerOnLoopback();
    auto* password = Find<QLineEdit>("IDC_PASSWORD");
    QTest::keyClick(password, Qt::Key_X);
    // The first edit enables the button and emptying the field doesn't take that back, so an empty
    // password can be sent.
    QTest::keyClick(password, Qt::Key_Backspace);
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(IsEnabled("IDC_SEND_PASSWORD"));
}

TEST_F(EnablingRules, NoRunStartsWithoutAPressOfSendPassword) {
    OpenDialog();
    StartServerOnLoopback();
    TypePassword("wrong");
    EXPECT_EQ(CountBoxes(Messages::WrongPassword), 0);
    // Runs follow each other, one at a time: once the second press's run has ended, every run
    // there ever was has shown its box. A run started by anything but a press would show one
    // more.
    for (int press = 1; press <= 2; ++press) {
        // Being armed means a worker is ready to take the press. The press disarms it before Click
        // returns, as the next test asserts, so the wait below can't pass on the state from before
        // the press; it passes once a successor is armed.
        ASSERT_TRUE(m_dialog->IsAccessArmed());
        Click("IDC_SEND_PASSWORD");
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->IsAccessArmed(); }, 5s));
    }
    EXPECT_EQ(CountBoxes(Messages::WrongPassword), 2);
}

TEST_F(EnablingRules, SendPasswordStartsOneRunAtATime) {
    OpenDialog();
    StartServerOnLoopback();
    TypePassword("wrong");
    ASSERT_TRUE(m_dialog->IsAccessArmed());
    Click("IDC_SEND_PASSWORD");
    // Without this check the second press could meet an armed worker and start a run of its own,
    // and the test would no longer be about a press during a run.
    ASSERT_FALSE(m_dialog->IsAccessArmed());
    Click("IDC_SEND_PASSWORD"); // the run is under way: this press starts nothing
    ASSERT_TRUE(WaitForBox(Messages::WrongPassword, 5s));
    // The run has ended, and no other starts until the next press: from here no other run can
    // exist to add a box.
    ASSERT_TRUE(WaitUntil([&] { return m_dialog->IsAccessArmed(); }, 2s));
    // Counted only after the re-arming, not as soon as the box appears: a second run started by
    // the extra press would have had its box counted here as well.
    EXPECT_EQ(CountBoxes(Messages::WrongPassword), 1);
    EXPECT_FALSE(IsEnabled("IDC_CHOOSE_FIRMWARE"));

    Click("IDC_SEND_PASSWORD"); // the successor is armed: a new run
    // The list of boxes grows through the whole test, so the first run's box is still in it and
    // the new run brings the count to 2.
    EXPECT_TRUE(WaitUntil([&] { return CountBoxes(Messages::WrongPassword) == 2; }, 5s));
}

TEST_F(EnablingRules, SendPasswordDoesNothingWithoutAnArmedWorker) {
    UseLocalAddresses("not-an-address");
    OpenDialog();
    // Drops whatever boxes opening the dialog with this address has shown, so the check at the end
    // sees only what the click causes.
    m_boxes.clear();
    Find<QLineEdit>("IDC_PASSWORD")->setText("wrong");
    ASSERT_TRUE(IsEnabled("IDC_SEND_PASSWORD"));
    // Nothing is armed at all, so nothing can run later: what the click did is done now.
    ASSERT_FALSE(m_dialog->IsAccessArmed());
    Click("IDC_SEND_PASSWORD");
    EXPECT_FALSE(m_dialog->IsAccessArmed());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(EnablingRules, CancellingTheFileChoiceStillEnablesUpdateNow) {
    OpenDialog();
    // An empty choice stands for a file dialog that was cancelled.
    m_fileChoice.reset();
    // Enabled by hand, which spares this test the server and the password run that normally come
    // first.
    Find<QPushButton>("IDC_CHOOSE_FIRMWARE")->setEnabled(true);
    Click("IDC_CHOOSE_FIRMWARE");
    EXPECT_TRUE(IsEnabled("IDC_UPDATE_NOW"));
    EXPECT_TRUE(Find<QLineEdit>("IDC_FIRMWARE_PATH")->text().isEmpty());
}

// Records the title of the modal box that opens next and closes it with its OK button.
std::string TitleOfNextModalBox(const std::function<void()>& open) {
    std::string title;
    // Queued before open() is called, because open() doesn't return while a modal box is up: the
    // box's own event loop fires the timer, which reads the title and then ends that loop by
    // clicking OK.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        title = modal->windowTitle().toStdString();
        if (auto* ok = modal->findChild<QPushButton*>("IDOK"))
            ok->click();
    });
    open();
    // If no box opened, the timer is still pending. It has to fire here, while the title it refers
    // to still exists; it then finds no modal widget and the result is an empty string.
    QCoreApplication::processEvents();
    return title;
}

TEST_F(EnablingRules, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
    OpenDialog();
    // The low four bits of a system command are reserved and masked off before comparing: 16 to 31
    // (0x10 to 0x1F) all become 0x10.
    for (UINT command = 16; command <= 31; ++command)
        EXPECT_EQ(TitleOfNextModalBox([&] { m_dialog->PerformSysCommand(command); }),
                  "关于 Kestrel")
            << command;
}

TEST_F(EnablingRules, ARightClickOnTheBackgroundOffersTheAboutBox) {
    OpenDialog();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                            Window()->mapToGlobal(QPoint(2, 2)));
    // sendEvent returns with the menu still open, so the menu must be shown without blocking. It
    // is a window of its own and is therefore looked for among the top-level widgets.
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
    // 15 and 32 lie just outside the About range: masked, they give 0 and 0x20. 0xF010 has 0x10 as
    // its low byte, so it would open the box if only that byte were compared.
    for (UINT command : {0u, 15u, 32u, 0xF010u})
        EXPECT_EQ(TitleOfNextModalBox([&] { m_dialog->PerformSysCommand(command); }), "")
            << command;
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(EnablingRules, EnterAndEscapeInAFieldLeaveTheWindowOpen) {
    OpenDialog();
    QLineEdit* field = Find<IpAddressEdit>("IDC_PCS_IP")->Field(2);
    field->setFocus();
    // By default a QDialog rejects on Escape and presses its default button on Enter. Both keys Qt
    // has for Enter are tried, and Escape is sent to the window itself as well as to the field.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(field, key);
    QTest::keyClick(Window(), Qt::Key_Escape);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(AddressText("IDC_PCS_IP"), "127.0.0.1");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EnablingRules, EnterInThePasswordFieldPressesSendPasswordOnceItIsUsable) {
    OpenDialog();
    StartServerOnLoopback();
    auto* password = Find<QLineEdit>("IDC_PASSWORD");
    password->setFocus();
    int presses = 0;
    // Counts clicks of the button rather than boxes, so each key press can be judged at once,
    // without waiting for a run to end.
    QObject::connect(Find<QPushButton>("IDC_SEND_PASSWORD"), &QPushButton::clicked,
                     [&] { ++presses; });
    QTest::keyClick(password, Qt::Key_Return); // nothing typed yet: the button is disabled
    EXPECT_EQ(presses, 0);
    TypePassword("wrong");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(WaitForBox(Messages::WrongPassword, 5s));
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(EnablingRules, ConnectKeepsATypedPassword) {
    OpenDialog();
    StartServerOnLoopback();
    TypePassword("typed");
    // Slot 1, since the server in this test already has the address of slot 0.
    SetAddressText("IDC_BATCH_PCS_IP", UniqueLoopbackAddress(1)); // nothing listens there
    Click("IDC_CONNECT");
    EXPECT_EQ(Find<QLineEdit>("IDC_PASSWORD")->text().toStdString(), "typed");
}

TEST_F(EnablingRules, TheMessageListTellsAScreenReaderItsNewestLine) {
    OpenDialog();
    // Asked for once and read after each line, so the description has to follow the list; the name
    // must stay "Messages" throughout.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Find("IDC_MESSAGES"));
    ASSERT_NE(list, nullptr);
    for (const char* line : {"first line", "second line"}) {
        m_dialog->m_listMessages.AddLine(line);
        EXPECT_EQ(list->text(QAccessible::Description).toStdString(), line);
    }
    EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "Messages");
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"first line", "second line"}));
}

TEST_F(EnablingRules, TheAboutBoxClosesWithEnterAndWithEscape) {
    OpenDialog();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Starts as false, so the test also fails if the timer never runs or finds no box. The
        // ASSERT inside the lambda leaves only the lambda.
        bool closed = false;
        QTimer::singleShot(0, [&] {
            QWidget* about = QApplication::activeModalWidget();
            ASSERT_NE(about, nullptr);
            QTest::keyClick(about, key);
            closed = !about->isVisible();
        });
        // Blocks until the box has closed; the key sent by the timer above is what lets it return.
        m_dialog->PerformSysCommand(IDM_ABOUTBOX);
        EXPECT_TRUE(closed) << key;
    }
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(EnablingRules, EnterOnAFocusedButtonPressesIt) {
    OpenDialog();
    // With no address the press ends in a box about the missing address. That box proves the
    // button was pressed, and no server is needed.
    SetAddressText("IDC_SERVER_IP", "");
    Find("IDC_START_SERVER")->setFocus();
    QTest::keyClick(Find("IDC_START_SERVER"), Qt::Key_Return);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::ServerIpMissing});
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(EnablingRules, EveryCloseRequestEndsTheDialog) {
    // Each way of closing is paired with a name that tells in a failure message which one it was.
    const std::pair<const char*, std::function<void(QWidget*)>> requests[] = {
        {"close box",
         [](QWidget* window) {
             window->close();
         }},
        {"Alt+F4",
         [](QWidget* window) {
             QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
         }},
        {"menu Close",
         [](QWidget*) {
             TriggerSystemMenuClose();
         }},
    };
    for (const auto& [name, request] : requests) {
        // Each request closes the window, so every pass needs a newly opened one.
        OpenDialog();
        // A window's keyboard commands reach it while it is the active window.
        Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
        request(Window());
        EXPECT_FALSE(Window()->isVisible()) << name;
        // A hidden window alone would not show how the dialog ended; all three ways must leave the
        // result of a cancel.
        EXPECT_EQ(static_cast<QDialog*>(Window())->result(), IDCANCEL) << name;
    }
}

} // namespace
