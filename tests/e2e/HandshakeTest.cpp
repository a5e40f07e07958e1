// The access handshake through the main window: a wrong password, a PCS that does not
// answer, and the searches that find no usable address.
#include "FirmwareUpdateFixture.h"

#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "journal/JournalLine.h"
#include "res/Messages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string_view>

using namespace std::chrono_literals;

namespace {

class Handshake : public FirmwareUpdateFixture {};

TEST_F(Handshake, NoAnswerFromThePcsTimesOutAndASecondPressReachesItOnceItIsThere) {
    OpenWindow({UniqueLoopbackAddress(60)});
    StartServer();
    ASSERT_NO_FATAL_FAILURE(SendPasswordUntilBox(kAccessCode, Messages::HandshakeTimeout));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::HandshakeTimeout}));
    StartPcs();
    GrantAccess();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::HandshakeTimeout,
                                        Messages::ServerIpNormal, Messages::PasswordSent}));
    const auto access = m_pcs->WaitForEvent("access", 1s);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("accepted"), "true");
}

struct WrongPasswordCase {
    const char* name;
    std::function<std::string(const std::string& code)> typed;
};

std::string LowerCase(const std::string& code) {
    std::string lower = code;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

void PrintTo(const WrongPasswordCase& typed, std::ostream* out) {
    *out << typed.name;
}

class WrongPassword : public FirmwareUpdateFixture,
                      public ::testing::WithParamInterface<WrongPasswordCase> {};

TEST_P(WrongPassword, IsTurnedDownBeforeThePcsIsContactedAndTheRightOneStillWorks) {
    StartPcs();
    OpenWindow({UniqueLoopbackAddress(2)});
    StartServer();
    // Send password is enabled by the first edit; an empty field needs something erased first.
    TypePassword("x");
    ASSERT_NO_FATAL_FAILURE(
        SendPasswordUntilBox(GetParam().typed(kAccessCode), Messages::WrongPassword));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{Messages::ServerEstablished, Messages::WrongPassword}));
    EXPECT_FALSE(IsEnabled("IDC_CHOOSE_FIRMWARE"));
    // The right code afterwards shows that the refused run sent the PCS nothing.
    GrantAccess();
    ASSERT_TRUE(m_pcs->WaitForEvent("access", 2s));
    const std::vector<PcsSimEvent> accesses = m_pcs->EventsNamed("access");
    ASSERT_EQ(accesses.size(), 1u);
    EXPECT_EQ(accesses.front().Get("accepted"), "true");
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Typed, WrongPassword,
                         ::testing::Values(WrongPasswordCase{"LowerCase", LowerCase},
                                           WrongPasswordCase{"OneCharacterMore",
                                                             [](const std::string& code) {
                                                                 return code + "7";
                                                             }},
                                           WrongPasswordCase{"OneCharacterShort",
                                                             [](const std::string& code) {
                                                                 return code.substr(0, 8);
                                                             }},
                                           WrongPasswordCase{"Empty",
                                                             [](const std::string&) {
                                                                 return std::string();
                                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string EscapedForRegex(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Searches that find no usable address show their box and keep the window: the run ends, the
// update server stays, and "Send password" is armed again. They run in a child process that
// starts the test again from the beginning and ends with kWindowKept once that is seen, so a
// window that ended the program itself ends the child with another status.
class HandshakeEndDeathTest : public FirmwareUpdateFixture {
protected:
    static constexpr int kWindowKept = 3;

    void RunHandshakeUntilItEnds(std::vector<std::string> pcsOptions,
                                 const std::vector<std::string>& localAddresses) {
        pcsOptions.insert(pcsOptions.end(), {"--lifetime", "30"});
        StartPcs(pcsOptions);
        OpenWindow(localAddresses);
        StartServer();
        SendPassword(kAccessCode);
        WaitUntil([this] { return BoxTexts().size() > 1 && m_dialog->IsAccessArmed(); }, 20s);
        m_pcs->Stop();
        const bool kept = Window()->isVisible() && !IsEnabled("IDC_START_SERVER") &&
                          IsEnabled("IDC_SEND_PASSWORD");
        std::fprintf(stderr, "identity asked from: %s\nbox: %s\nwindow kept: %s\n",
                     AskedPositions(localAddresses).c_str(), BoxTexts().back().c_str(),
                     kept ? "yes" : "no");
        RemoveFoldersOfThisProcess();
        std::fflush(nullptr);
        std::_Exit(kWindowKept);
    }

    // The child ends without any clean-up of its own.
    void RemoveFoldersOfThisProcess() const {
        std::filesystem::remove_all(m_folder);
        if (const char* settings = std::getenv("XDG_CONFIG_HOME"))
            std::filesystem::remove_all(settings);
    }

    // The list positions of the sources the PCS got identity requests from, in order.
    std::string AskedPositions(const std::vector<std::string>& localAddresses) const {
        std::string positions;
        for (const PcsSimEvent& request : m_pcs->EventsNamed("request")) {
            const auto found =
                std::find(localAddresses.begin(), localAddresses.end(), request.Get("peer"));
            positions += positions.empty() ? "" : " ";
            positions += found == localAddresses.end()
                             ? std::string("other")
                             : std::to_string(found - localAddresses.begin());
        }
        return positions;
    }

    static std::string EndsWith(const std::string& positions, const char* box) {
        return "identity asked from: " + positions + "\nbox: " + EscapedForRegex(box) +
               "\nwindow kept: yes\n$";
    }
};

TEST_F(HandshakeEndDeathTest, SixAddressesReachingAnotherDeviceEndAfterTheFifthWithErr3) {
    std::vector<std::string> local;
    for (int slot = 30; slot < 36; ++slot)
        local.push_back(UniqueLoopbackAddress(slot));
    EXPECT_EXIT(RunHandshakeUntilItEnds({"--identity", "XYZ999"}, local),
                ::testing::ExitedWithCode(kWindowKept),
                EndsWith("0 1 2 3 4", Messages::WirelessErr3));
}

TEST_F(HandshakeEndDeathTest, TwoAddressesReachingAnotherDeviceFailTheServerAddressCheck) {
    const std::vector<std::string> local{UniqueLoopbackAddress(40), UniqueLoopbackAddress(41)};
    EXPECT_EXIT(RunHandshakeUntilItEnds({"--identity", "XYZ999"}, local),
                ::testing::ExitedWithCode(kWindowKept),
                EndsWith("0 1", Messages::ServerIpCheckFailed));
}

TEST_F(HandshakeEndDeathTest, AMatchOnAnAddressWithFirstOctetZeroEndsWithErr1) {
    // 0.0.0.0 binds to every address: that attempt leaves from the default source and matches.
    const std::vector<std::string> local{UniqueLoopbackAddress(50), "0.0.0.0"};
    EXPECT_EXIT(RunHandshakeUntilItEnds({"--identity-for", local[0] + "=XYZ999"}, local),
                ::testing::ExitedWithCode(kWindowKept),
                EndsWith("0 other", Messages::WirelessErr1));
}

// A PCS of another model given no access after one of the same site was: the update server and
// that grant stay, the update reaches the PCS given access, and the failure is recorded.
class AccessKeptDeathTest : public HandshakeEndDeathTest {
protected:
    void GrantOneThenFailTheOther() {
        const std::string other = UniqueLoopbackAddress(21);
        SimulatedSite site =
            StartSimulatedSite(2, 20, kAccessCode, {"--for", other, "--identity", "XYZ999"});
        m_pcs = std::move(site.sim);
        m_pcsAddress = site.addresses.front();
        OpenWindow({UniqueLoopbackAddress(2)});
        StartServer();
        GrantAccess();
        SetAddressText("IDC_PCS_IP", other);
        SendPasswordUntilBox(kAccessCode, Messages::ServerIpCheckFailed);
        const std::filesystem::path firmware = MakeFirmware(70000);
        ChooseFirmware(firmware);
        UpdateNow();
        const std::optional<PcsSimEvent> received = WaitForWholeFile(*m_pcs, m_pcsAddress, 70000);
        const bool updated = received && received->Get("sha256") == Sha256Of(firmware);
        std::fprintf(stderr, "granted PCS updated: %s\nrecorded: %s\n", updated ? "yes" : "no",
                     RecordOf(other).c_str());
        RemoveFoldersOfThisProcess();
        std::fflush(nullptr);
        std::_Exit(kWindowKept);
    }

    // "outcome message" of the record's line for this PCS.
    std::string RecordOf(const std::string& pcs) const {
        std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
        for (std::string line; std::getline(file, line);)
            if (const auto parsed = ParseJournalLine(line).record;
                parsed && parsed->pcsAddress == pcs)
                return parsed->outcome + " " + parsed->message;
        return "none";
    }
};

TEST_F(AccessKeptDeathTest, APcsOfAnotherModelLeavesTheServerAndTheGrantOfTheOtherPcs) {
    EXPECT_EXIT(GrantOneThenFailTheOther(), ::testing::ExitedWithCode(kWindowKept),
                "granted PCS updated: yes\nrecorded: failed " +
                    EscapedForRegex(Messages::ServerIpCheckFailed) + "\n$");
}

} // namespace
