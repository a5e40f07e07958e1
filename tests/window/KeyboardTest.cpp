// The main window in a real X window, driven by key presses that go through the X server
// as a keyboard's would: the Tab chain, typing addresses, Enter and Escape, a handshake
// started from the password field, and the README's whole update with the keyboard alone.
#include "DialogTest.h"

#include "PcsSimProcess.h"
#include "UniqueLoopbackAddress.h"
#include "access/AccessCodeRecord.h"
#include "app/MessageList.h"
#include "platform/IpAddressEdit.h"
#include "res/Messages.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Every control with an id, in template order.
const std::vector<std::string> kTemplateOrder = {
    "IDC_START_SERVER",    "IDC_PCS_IP",         "IDC_PASSWORD",      "IDC_SEND_PASSWORD",
    "IDC_CHOOSE_FIRMWARE", "IDC_UPDATE_NOW",     "IDC_FIRMWARE_PATH", "IDC_SERVER_IP",
    "IDC_MESSAGES",        "IDC_BATCH_PCS_IP",   "IDC_CONNECT",       "IDC_BATCH_SETTING",
    "IDC_SITE_LIST",       "IDC_SITE_ADDRESSES", "IDC_SITE_ADD",      "IDC_SITE_REMOVE",
    "IDC_SITE_CLEAR",      "IDC_FIND_PCS",       "IDC_WAIT_BACK",     "IDC_WAIT_BACK_TIME",
    "IDC_WRITE_TO_SITE",   "IDC_HISTORY",        "IDC_FIRST_ALONE",   "IDC_FAILURE_LIMIT",
};

class Keyboard : public DialogTest {
protected:
    void OpenActiveWindow() {
        OpenDialog();
        Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window(), 5000));
    }

    // Presses the keys (xdotool names) on the X server's keyboard.
    static void PressKeys(const QStringList& keys) {
        ASSERT_EQ(QProcess::execute("xdotool", QStringList{"key", "--delay", "5"} + keys), 0);
    }
    static void TypeText(const QString& text) {
        ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "5", text}), 0);
    }

    // The control with an id that holds the keyboard focus; "" for none.
    std::string FocusedControl() const {
        for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
            if (widget->objectName().startsWith("IDC_"))
                return widget->objectName().toStdString();
        return {};
    }
    // Presses the keys and waits until the focus is on `control`; the focus change comes after
    // every key before it has been handled.
    void PressUntilFocusOn(const QStringList& keys, const std::string& control) {
        PressKeys(keys);
        EXPECT_TRUE(WaitUntil([&] { return FocusedControl() == control; }, 5s))
            << "wanted " << control << ", focus on " << FocusedControl();
    }
    void TabTo(const std::string& control, bool forward = true) {
        for (std::size_t step = 0; step < kTemplateOrder.size() && FocusedControl() != control;
             ++step)
            PressUntilFocusOn({forward ? "Tab" : "shift+Tab"}, NextStop(FocusedControl(), forward));
        ASSERT_EQ(FocusedControl(), control);
    }
    std::string NextStop(const std::string& from, bool forward = true) const {
        const auto at = std::find(kTemplateOrder.begin(), kTemplateOrder.end(), from);
        const std::size_t start = static_cast<std::size_t>(at - kTemplateOrder.begin());
        const std::size_t count = kTemplateOrder.size();
        for (std::size_t step = 1; step <= count; ++step) {
            const std::string& next =
                kTemplateOrder[(start + (forward ? step : count - step)) % count];
            if (IsEnabled(next.c_str()))
                return next;
        }
        return {};
    }
    // Every box shows as a window of its own; once it has the keyboard, Enter closes it. With
    // no window manager on the test's display, the test gives the window back its focus as
    // one would.
    void CloseEachBoxWithEnter() {
        SetMessageBoxInterceptor([this](const MessageBoxRecord& record) {
            m_boxes.push_back(record);
            QMessageBox box(QMessageBox::Warning, QString::fromStdString(record.caption),
                            QString::fromStdString(record.text), QMessageBox::Ok, Window());
            QTimer::singleShot(0, &box, [&box] {
                if (QTest::qWaitForWindowExposed(&box, 5000)) {
                    box.activateWindow();
                    if (QTest::qWaitForWindowActive(&box, 5000))
                        PressKeys({"Return"});
                }
                // A box the keys could not reach fails the test instead of holding it.
                if (QTest::qWaitFor([&box] { return !box.isVisible(); }, 5000) == false) {
                    ADD_FAILURE() << "the box stayed open";
                    box.done(0);
                }
            });
            box.exec();
            Window()->activateWindow();
            return IDOK;
        });
    }
    void SetUp() override {
        DialogTest::SetUp();
        // "Server PC IP" starts on an address of this test's own.
        UseLocalAddresses(UniqueLoopbackAddress(0));
    }
    void StartServerWithEnter() {
        ASSERT_EQ(FocusedControl(), "IDC_START_SERVER");
        // Starting disables the button, and the focus moves on to the next control.
        PressUntilFocusOn({"Return"}, "IDC_PCS_IP");
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{Messages::ServerEstablished});
    }

    // Everything the engineer can see in the window apart from the focus.
    std::map<std::string, std::string> State() const {
        std::map<std::string, std::string> state;
        for (const std::string& name : kTemplateOrder) {
            std::string value = IsEnabled(name.c_str()) ? "enabled" : "disabled";
            if (dynamic_cast<IpAddressEdit*>(Find(name.c_str())))
                value += " " + AddressText(name.c_str());
            if (auto* edit = Window()->findChild<QLineEdit*>(QString::fromStdString(name)))
                value += " " + edit->text().toStdString();
            state[name] = value;
        }
        for (const std::string& line : MessageLines())
            state["line " + std::to_string(state.size())] = line;
        for (const std::string& box : BoxTexts())
            state["box " + std::to_string(state.size())] = box;
        state["visible"] = Window()->isVisible() ? "yes" : "no";
        return state;
    }
};

// Walks the whole chain once with the key and returns the controls the focus visited.
std::vector<std::string> ExpectedWalk(const std::vector<std::string>& chain, bool forward) {
    std::vector<std::string> expected;
    for (std::size_t step = 1; step <= chain.size(); ++step)
        expected.push_back(chain[forward ? step % chain.size() : chain.size() - step]);
    return expected;
}

TEST_F(Keyboard, TabAndShiftTabFollowTheTemplateOrderOverEveryUsableControl) {
    OpenActiveWindow();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"at start-up",
         [] {},
         {"IDC_START_SERVER", "IDC_PCS_IP", "IDC_FIRMWARE_PATH", "IDC_SERVER_IP", "IDC_MESSAGES",
          "IDC_BATCH_PCS_IP", "IDC_CONNECT", "IDC_SITE_LIST", "IDC_SITE_ADDRESSES", "IDC_SITE_ADD",
          "IDC_SITE_REMOVE", "IDC_SITE_CLEAR", "IDC_FIND_PCS", "IDC_WAIT_BACK",
          "IDC_WAIT_BACK_TIME", "IDC_WRITE_TO_SITE", "IDC_HISTORY", "IDC_FIRST_ALONE",
          "IDC_FAILURE_LIMIT"}},
        {"every control usable",
         [&] {
             for (const std::string& name : kTemplateOrder)
                 Find(name.c_str())->setEnabled(true);
         },
         kTemplateOrder},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.name);
        current.prepare();
        ASSERT_EQ(FocusedControl(), current.chain.front());
        for (const bool forward : {true, false}) {
            std::vector<std::string> visited;
            for (const std::string& next : ExpectedWalk(current.chain, forward)) {
                PressUntilFocusOn({forward ? "Tab" : "shift+Tab"}, next);
                visited.push_back(FocusedControl());
                // An address control is entered at its first field.
                if (auto* address = dynamic_cast<IpAddressEdit*>(Find(next.c_str()))) {
                    EXPECT_EQ(QApplication::focusWidget(), address->Field(0)) << next;
                }
            }
            EXPECT_EQ(visited, ExpectedWalk(current.chain, forward)) << forward;
        }
    }
}

TEST_F(Keyboard, AFullAddressTypedIntoEachAddressControl) {
    OpenActiveWindow();
    const std::tuple<const char*, QString, std::string> cases[] = {
        {"IDC_PCS_IP", "127.1.2.3", "127.1.2.3"},
        {"IDC_SERVER_IP", "127254253252", "127.254.253.252"}, // a third digit moves on
        {"IDC_BATCH_PCS_IP", "127.45.6.78", "127.45.6.78"},
    };
    for (const auto& [control, typed, shown] : cases) {
        SCOPED_TRACE(control);
        TabTo(control);
        TypeText(typed);
        // Tab leaves the control for the next one, after every typed key.
        PressUntilFocusOn({"Tab"}, NextStop(control));
        EXPECT_EQ(AddressText(control), shown);
    }
    DWORD pcs = 0;
    m_dialog->m_ipPcs.GetAddress(pcs);
    EXPECT_EQ(pcs, DWORD{0x7F010203});
}

TEST_F(Keyboard, EnterAndEscapeInEveryFieldChangeNothing) {
    OpenActiveWindow();
    StartServerWithEnter();
    m_dialog->m_listMessages.AddLine("a line");
    Find<QLineEdit>("IDC_FIRMWARE_PATH")->setText("typed path");
    for (const char* field : {"IDC_PCS_IP", "IDC_PASSWORD", "IDC_FIRMWARE_PATH", "IDC_SERVER_IP",
                              "IDC_MESSAGES", "IDC_BATCH_PCS_IP"}) {
        SCOPED_TRACE(field);
        TabTo(field);
        const auto before = State();
        PressUntilFocusOn({"Return", "Escape", "KP_Enter", "Tab"}, NextStop(field));
        EXPECT_EQ(State(), before);
    }
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(Keyboard, EnterInThePasswordFieldSendsIt) {
    constexpr const char* kAccessCode = "TST123456";
    const std::string pcsAddress = UniqueLoopbackAddress(1);
    SetSetting("AccessCode", FormatAccessCodeRecord(MakeAccessCodeRecord(kAccessCode)));
    SetSetting("PcsAddress", pcsAddress);
    UseLocalAddresses(UniqueLoopbackAddress(2));
    PcsSimProcess pcs({"--address", pcsAddress, "--access-code", kAccessCode, "--lifetime", "60"});
    OpenActiveWindow();
    StartServerWithEnter();
    PressUntilFocusOn({"Tab"}, "IDC_PASSWORD");
    TypeText(kAccessCode);
    PressKeys({"Return"});
    ASSERT_TRUE(WaitForBox(Messages::PasswordSent, 15s)) << ::testing::PrintToString(BoxTexts());
    const auto access = pcs.WaitForEvent("access", 5s);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("accepted"), "true");
    EXPECT_TRUE(WaitForLine(pcsAddress + Messages::ClientJoined, 5s));
    EXPECT_TRUE(IsEnabled("IDC_CHOOSE_FIRMWARE"));
    EXPECT_TRUE(Window()->isVisible());
}

// The README's "A whole update" with the keyboard, step by step as written there.
TEST_F(Keyboard, TheReadmesWholeUpdateWithTheKeyboardAlone) {
    constexpr const char* kAccessCode = "TST123456";
    const std::string pcsAddress = UniqueLoopbackAddress(1);
    SetSetting("AccessCode", FormatAccessCodeRecord(MakeAccessCodeRecord(kAccessCode)));
    UseLocalAddresses(UniqueLoopbackAddress(2));
    PcsSimProcess pcs({"--address", pcsAddress, "--access-code", kAccessCode, "--lifetime", "90"});
    const std::filesystem::path firmware = std::filesystem::temp_directory_path() /
                                           ("kestrel-walk-" + std::to_string(::getpid()) + ".bin");
    std::ofstream(firmware, std::ios::binary) << std::string(100000, 'k');
    m_fileChoice = firmware.string();
    CloseEachBoxWithEnter();
    OpenActiveWindow();

    // Tab to "Server PC IP" and check it, Tab back to Start update server and press Enter.
    TabTo("IDC_SERVER_IP");
    EXPECT_EQ(AddressText("IDC_SERVER_IP"), UniqueLoopbackAddress(2));
    TabTo("IDC_START_SERVER", false);
    PressKeys({"Return"});
    // Enter closes the confirmation box; the focus is in "PCS IP", its first field selected:
    // type the PCS's address.
    ASSERT_TRUE(WaitForBox(Messages::ServerEstablished, 15s));
    auto* pcsField = Find<IpAddressEdit>("IDC_PCS_IP")->Field(0);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == pcsField; }, 5s))
        << FocusedControl();
    TypeText(QString::fromStdString(pcsAddress));
    // Tab to the password field, type the code and press Enter.
    TabTo("IDC_PASSWORD");
    TypeText(kAccessCode);
    PressKeys({"Return"});
    ASSERT_TRUE(WaitForBox(Messages::PasswordSent, 15s)) << ::testing::PrintToString(BoxTexts());
    // After the confirmation, Tab to Choose firmware, press Enter and pick the file.
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled("IDC_CHOOSE_FIRMWARE"); }, 5s));
    TabTo("IDC_CHOOSE_FIRMWARE");
    PressKeys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return IsEnabled("IDC_UPDATE_NOW"); }, 10s));
    // Then Tab to UPDATE NOW and press Enter.
    TabTo("IDC_UPDATE_NOW");
    PressKeys({"Return"});
    // The window works while the test waits: the simulator's events are looked at between turns
    // of the event loop.
    std::optional<PcsSimEvent> received;
    WaitUntil(
        [&] {
            received = pcs.WaitForEvent(
                [](const PcsSimEvent& event) {
                    return event.Get("event") == "firmware" && event.Get("bytes") == "100000";
                },
                0ms);
            return received.has_value();
        },
        30s);
    ASSERT_TRUE(received) << ::testing::PrintToString(MessageLines());
    EXPECT_EQ(received->Get("sha256"),
              QCryptographicHash::hash(QByteArray(100000, 'k'), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString());
    EXPECT_TRUE(WaitForLine(Messages::FirmwareSent, 10s)) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::ServerIpNormal,
                                        Messages::PasswordSent}));
    std::filesystem::remove(firmware);
}

} // namespace
