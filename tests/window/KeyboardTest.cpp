// The main window in a real X window, driven by key presses that go through the X server
// as a keyboard's would: the Tab chain, typing addresses, Enter and Escape, and a
// handshake started from the password field.
#include "DialogTest.h"

#include "PcsSimProcess.h"
#include "UniqueLoopbackAddress.h"
#include "access/AccessCodeRecord.h"
#include "app/MessageList.h"
#include "platform/IpAddressEdit.h"
#include "res/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <map>

using namespace std::chrono_literals;

namespace {

// Every control with an id, in template order.
const std::vector<std::string> kTemplateOrder = {
    "IDC_START_SERVER",    "IDC_PCS_IP",         "IDC_PASSWORD",      "IDC_SEND_PASSWORD",
    "IDC_CHOOSE_FIRMWARE", "IDC_UPDATE_NOW",     "IDC_FIRMWARE_PATH", "IDC_SERVER_IP",
    "IDC_MESSAGES",        "IDC_BATCH_PCS_IP",   "IDC_CONNECT",       "IDC_BATCH_SETTING",
    "IDC_SITE_LIST",       "IDC_SITE_ADDRESSES", "IDC_SITE_ADD",      "IDC_SITE_REMOVE",
    "IDC_SITE_CLEAR",      "IDC_FIND_PCS",       "IDC_WAIT_BACK",     "IDC_WAIT_BACK_TIME",
    "IDC_WRITE_TO_SITE",   "IDC_HISTORY",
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
    void TabTo(const std::string& control) {
        for (std::size_t step = 0; step < kTemplateOrder.size() && FocusedControl() != control;
             ++step)
            PressUntilFocusOn({"Tab"}, NextStop(FocusedControl()));
        ASSERT_EQ(FocusedControl(), control);
    }
    std::string NextStop(const std::string& from) const {
        const auto at = std::find(kTemplateOrder.begin(), kTemplateOrder.end(), from);
        const std::size_t start = static_cast<std::size_t>(at - kTemplateOrder.begin());
        for (std::size_t step = 1; step <= kTemplateOrder.size(); ++step) {
            const std::string& next = kTemplateOrder[(start + step) % kTemplateOrder.size()];
            if (IsEnabled(next.c_str()))
                return next;
        }
        return {};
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
          "IDC_WAIT_BACK_TIME", "IDC_WRITE_TO_SITE", "IDC_HISTORY"}},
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

} // namespace
