// kestrel-cli update of a site: several PCS in one run, one update server, all streams at
// once; a PCS that fails holds up none of the others.
#include "CliFixture.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "res/ComebackTexts.h"

#include <csignal>
#include <cstdlib>
#include <map>

using namespace std::chrono_literals;

namespace {

class CliSite : public CliFixture {
protected:
    void StartSite(const std::vector<std::string>& perPcs) {
        SimulatedSite site = StartSimulatedSite(3, 20, kAccessCode, perPcs);
        m_site = site.addresses;
        m_pcs = std::move(site.sim);
    }
    std::optional<PcsSimEvent> WholeFileAt(const std::string& pcs, std::size_t size) {
        return WaitForWholeFile(*m_pcs, pcs, size);
    }

    std::vector<std::string> m_site;
};

TEST_F(CliSite, OneRunUpdatesEveryPcsAndOneThatFailsLeavesTheOthersUpdated) {
    const std::string failing = UniqueLoopbackAddress(21);
    StartSite({"--for", failing, "--drop-after", "100000"});
    const std::size_t size = 2 * 1024 * 1024 + 1;
    const std::filesystem::path firmware = MakeFirmware(size);
    const CliRun run =
        RunCli({"--json", "update", m_site[0], m_site[1], m_site[2], firmware.string()},
               kAccessCode + "\n");
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto outcomes = Named(run.lines, "outcome");
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& outcome : outcomes) {
        const bool isFailing = outcome.at("pcs") == failing;
        EXPECT_EQ(outcome.at("outcome"), isFailing ? "connection down" : "updated");
        EXPECT_EQ(outcome.at("exit"), isFailing ? "1" : "0");
    }
    const auto summary = Named(run.lines, "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].at("done"), "2");
    EXPECT_EQ(summary[0].at("total"), "3");
    for (const std::string& pcs : {m_site[0], m_site[2]}) {
        const std::optional<PcsSimEvent> received = WholeFileAt(pcs, size);
        ASSERT_TRUE(received) << pcs;
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    }
    // One update server, one access message for each PCS.
    EXPECT_EQ(Named(run.lines, "server").size(), 1u);
    EXPECT_EQ(m_pcs->EventsNamed("access").size(), 3u);
    // Progress is told for each PCS, up to its last acknowledged byte.
    std::map<std::string, std::string> lastProgress;
    for (const auto& progress : Named(run.lines, "progress"))
        lastProgress[progress.at("pcs")] = progress.at("acknowledged");
    ASSERT_EQ(lastProgress.size(), 3u);
    for (const std::string& pcs : {m_site[0], m_site[2]})
        EXPECT_EQ(lastProgress.at(pcs), std::to_string(size)) << pcs;
    EXPECT_LT(std::stoull(lastProgress.at(failing)), size);
}

// With --wait-back a PCS's outcome is its whole story: one that took its file but did not come
// back has failed, in its outcome, in the count of those done and in the exit status. The
// restarts come after the settle that ends each transfer.
TEST_F(CliSite, APcsThatDoesNotComeBackIsNotCountedDone) {
    const std::size_t size = 8192;
    const std::string staysDown = UniqueLoopbackAddress(22);
    StartSite({"--restart-after-firmware", "3,0.5", "--firmware-size", std::to_string(size),
               "--for", staysDown, "--restart-after-firmware", "3,never"});
    const CliRun run = RunCli({"--json", "update", m_site[0], m_site[1], m_site[2],
                               MakeFirmware(size).string(), "--wait-back", "6"},
                              kAccessCode + "\n");
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto outcomes = Named(run.lines, "outcome");
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& outcome : outcomes) {
        const bool down = outcome.at("pcs") == staysDown;
        EXPECT_EQ(outcome.at("outcome"),
                  down ? Messages::Comeback::OutcomeNotBackInTime : std::string("updated"));
        EXPECT_EQ(outcome.at("exit"), down ? "1" : "0");
    }
    const auto summary = Named(run.lines, "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].at("done"), "2");
}

TEST_F(CliSite, ASlowPcsDoesNotSlowTheFastOnes) {
    const std::string slow = UniqueLoopbackAddress(21);
    StartSite({"--for", slow, "--read-rate", "500000"});
    CliProcess cli(
        {"--json", "update", m_site[0], m_site[1], m_site[2], MakeFirmware(8 << 20).string()},
        kAccessCode + "\n");
    for (const std::string& fast : {m_site[0], m_site[2]})
        ASSERT_TRUE(cli.WaitForLine(
            [&](const std::string& line) {
                return IsEvent(line, "outcome") && line.find('"' + fast + '"') != std::string::npos;
            },
            60s))
            << fast;
    // The slow one still receives: its outcome can only come after the fast ones'.
    for (const auto& outcome : Named(cli.Lines(), "outcome"))
        EXPECT_EQ(outcome.at("outcome"), "updated") << outcome.at("pcs");
    EXPECT_EQ(Named(cli.Lines(), "outcome").size(), 2u);
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.WaitForExit(10s), 128 + SIGTERM);
}

TEST_F(CliSite, APcsThatAnswersLateHoldsUpNoOtherHandshake) {
    // First in the list: handshakes one after another would grant it first.
    const std::string late = UniqueLoopbackAddress(20);
    StartSite({"--for", late, "--fault", "late", "--for", late, "--fault-delay-ms", "3000"});
    const CliRun run =
        RunCli({"--json", "update", m_site[0], m_site[1], m_site[2], MakeFirmware(4096).string()},
               kAccessCode + "\n");
    EXPECT_EQ(run.status, 0) << run.errorText;
    const std::vector<PcsSimEvent> access = m_pcs->EventsNamed("access");
    ASSERT_EQ(access.size(), 3u);
    EXPECT_EQ(access.back().Get("pcs"), late);
}

TEST_F(CliSite, AWrongCodeContactsNoPcsOfTheSite) {
    StartSite({});
    const CliRun run =
        RunCli({"--json", "update", m_site[0], m_site[1], m_site[2], MakeFirmware(4096).string()},
               "WRONG0000\n");
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto outcomes = Named(run.lines, "outcome");
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.at("outcome"), "no access");
        EXPECT_EQ(outcome.at("reason"), "wrong code");
    }
    // The code is checked on this PC, once for the run, and said so once.
    EXPECT_EQ(Named(run.lines, "wrong_code").size(), 1u);
    EXPECT_TRUE(Named(run.lines, "handshake").empty());
    // A check afterwards is the first connection any PCS of the site sees.
    EXPECT_EQ(RunCli({"check", m_site[1]}).status, 0);
    const std::optional<PcsSimEvent> first = m_pcs->WaitForEvent("connection", 10s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Get("pcs"), m_site[1]);
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
}

TEST_F(CliSite, ATerminalShowsALineForEachPcsStillReceiving) {
    ::setenv("TERM", "xterm", 1);
    // Slow enough for the lines to be drawn while all three receive.
    StartSite({"--read-rate", "2000000"});
    const CliRun run =
        RunCli({"update", m_site[0], m_site[1], m_site[2], MakeFirmware(1 << 20).string()},
               kAccessCode + "\n", CliStreams::ErrorOnTerminal);
    EXPECT_EQ(run.status, 0) << run.errorText;
    for (const std::string& pcs : m_site) {
        std::string line = pcs;
        line.resize(16, ' ');
        EXPECT_NE(run.errorText.find(line + "["), std::string::npos) << pcs << run.errorText;
    }
    EXPECT_NE(run.errorText.find("] 100%"), std::string::npos) << run.errorText;
}

TEST_F(CliSite, APcsThatRefusesTheCodeGetsNothingAndTheOthersTheirFile) {
    // In the middle of the list: the PCS after it is searched for as if it were first.
    const std::string wrongModel = UniqueLoopbackAddress(21);
    StartSite({"--for", wrongModel, "--identity", "XYZ999"});
    const std::size_t size = 300 * 1024;
    const std::filesystem::path firmware = MakeFirmware(size);
    const CliRun run =
        RunCli({"--json", "update", m_site[0], m_site[1], m_site[2], firmware.string()},
               kAccessCode + "\n");
    EXPECT_EQ(run.status, 1) << run.errorText;
    for (const auto& outcome : Named(run.lines, "outcome"))
        EXPECT_EQ(outcome.at("outcome"), outcome.at("pcs") == wrongModel ? "no access" : "updated");
    EXPECT_TRUE(WholeFileAt(m_site[0], size));
    EXPECT_TRUE(WholeFileAt(m_site[2], size));
    for (const PcsSimEvent& event : m_pcs->EventsNamed("firmware_connected"))
        EXPECT_NE(event.Get("pcs"), wrongModel);
}

} // namespace

// Each stream starts as its PCS connects back: one that never does ends at its own wait, after
// the others have their whole file and their outcome.
TEST_F(CliSite, APcsThatNeverConnectsBackHoldsUpNoOther) {
    const std::string silent = UniqueLoopbackAddress(22);
    StartSite({"--for", silent, "--no-connect-back"});
    const std::size_t size = 64 * 1024;
    const CliRun run = RunCli({"--json", "update", m_site[0], m_site[1], m_site[2],
                               MakeFirmware(size).string(), "--wait", "20"},
                              kAccessCode + "\n");
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto outcomes = Named(run.lines, "outcome");
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].at("outcome"), "updated");
    EXPECT_EQ(outcomes[1].at("outcome"), "updated");
    EXPECT_EQ(outcomes[2].at("pcs"), silent);
    EXPECT_EQ(outcomes[2].at("outcome"), "not connected back");
    EXPECT_EQ(outcomes[2].at("reason"), "did not connect back");
    for (const std::string& pcs : {m_site[0], m_site[1]})
        EXPECT_TRUE(WholeFileAt(pcs, size)) << pcs;
}
