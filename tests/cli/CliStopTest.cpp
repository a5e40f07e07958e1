// One way to stop: SIGINT, SIGTERM or a closed terminal end kestrel-cli wherever it waits,
// with its line and 128 + the signal's number, and nothing more goes to any PCS.
#include "CliFixture.h"
#include "UniqueLoopbackAddress.h"

#include <csignal>
#include <fstream>

using namespace std::chrono_literals;

namespace {

class CliStop : public CliFixture {};

// Five local addresses, each of which would wait out a silent PCS's 5 s: the stop must not
// wait for any of them. Once the run has ended, no further probe can reach the PCS.
TEST_F(CliStop, SigintDuringTheHandshakeEndsItAtOnce) {
    std::string locals;
    for (int slot = 0; slot < 5; ++slot) {
        locals += locals.empty() ? "" : ",";
        locals += UniqueLoopbackAddress(30 + slot);
    }
    ::setenv("KESTREL_LOCAL_ADDRESSES", locals.c_str(), 1);
    StartPcs({"--fault", "silent"});
    CliProcess cli({"--json", "update", m_pcsAddress, MakeFirmware(10).string()},
                   kAccessCode + "\n");
    ASSERT_TRUE(m_pcs->WaitForEvent("request", 20s));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.WaitForExit(4s), 130);
    EXPECT_TRUE(
        cli.WaitForLine([](const std::string& l) { return IsEvent(l, "interrupted"); }, 1s));
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
}

// The identity reply comes in two pieces; the stop comes between them. The PCS sees the probe
// closed, and the access message never comes before that close.
TEST_F(CliStop, SigtermBetweenThePiecesOfTheIdentityReplySendsNoAccessMessage) {
    StartPcs({"--fault", "split", "--fault-delay-ms", "3000"});
    CliProcess cli({"--json", "update", m_pcsAddress, MakeFirmware(10).string()},
                   kAccessCode + "\n");
    ASSERT_TRUE(m_pcs->WaitForEvent("request", 20s));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.WaitForExit(2s), 143);
    ASSERT_TRUE(m_pcs->WaitForEvent("closed", 10s));
    EXPECT_TRUE(m_pcs->EventsNamed("access").empty());
}

// A PCS stopped before its stream began still ends with its one outcome, before the run's own
// line: a script that counts outcomes finds every PCS it named.
TEST_F(CliStop, APcsStoppedBeforeItsStreamEndsWithItsOutcome) {
    struct Case {
        const char* name;
        std::vector<std::string> simOptions;
        const char* stopAfter; // the PCS's event after which the stop comes
        int signal;
        int status;
    };
    const Case cases[] = {
        {"during the handshake", {"--fault", "silent"}, "request", SIGINT, 130},
        {"during the connect-back wait", {"--no-connect-back"}, "access", SIGINT, 130},
        {"by SIGTERM", {"--no-connect-back"}, "access", SIGTERM, 143},
    };
    for (const Case& stop : cases) {
        SCOPED_TRACE(stop.name);
        m_pcs.reset();
        StartPcs(stop.simOptions);
        CliProcess cli({"--json", "update", m_pcsAddress, MakeFirmware(10).string()},
                       kAccessCode + "\n");
        ASSERT_TRUE(m_pcs->WaitForEvent(stop.stopAfter, 20s));
        cli.Signal(stop.signal);
        EXPECT_EQ(cli.WaitForExit(5s), stop.status);
        ASSERT_TRUE(
            cli.WaitForLine([](const std::string& l) { return IsEvent(l, "interrupted"); }, 5s));
        const std::vector<std::string> lines = cli.Lines();
        const auto outcomes = Named(lines, "outcome");
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].at("pcs"), m_pcsAddress);
        EXPECT_EQ(outcomes[0].at("outcome"), "stopped");
        EXPECT_EQ(outcomes[0].at("exit"), std::to_string(stop.status));
        EXPECT_TRUE(IsEvent(lines.back(), "interrupted"));
    }
}

struct StopSignalCase {
    const char* name;
    int signal;
    int exitStatus; // as the manual page lists it
};

void PrintTo(const StopSignalCase& stop, std::ostream* out) {
    *out << stop.name;
}

class CliStopAtPrompt : public CliFixture, public testing::WithParamInterface<StopSignalCase> {};

// Standard input is a pipe that stays silent: the prompt still ends on the signal, and each
// signal has its own status, so a script can tell a closed terminal from a service stop.
TEST_P(CliStopAtPrompt, EndsThePromptWithTheSignalsStatus) {
    CliProcess cli({"--json", "update", UniqueLoopbackAddress(1), MakeFirmware(10).string()}, "",
                   CliStreams::InputKeptOpen);
    // The file's size and digest come first, then the prompt.
    ASSERT_TRUE(cli.WaitForLine([](const std::string& l) { return IsEvent(l, "firmware"); }, 10s));
    cli.Signal(GetParam().signal);
    EXPECT_EQ(cli.WaitForExit(5s), GetParam().exitStatus);
    EXPECT_TRUE(
        cli.WaitForLine([](const std::string& l) { return IsEvent(l, "interrupted"); }, 1s));
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStopAtPrompt,
                         testing::Values(StopSignalCase{"Sigint", SIGINT, 130},
                                         StopSignalCase{"Sigterm", SIGTERM, 143},
                                         StopSignalCase{"SighupOfAClosedTerminal", SIGHUP, 129}),
                         [](const testing::TestParamInfo<StopSignalCase>& info) {
                             return std::string(info.param.name);
                         });

// A PCS that stops reading before the last bytes but keeps its connection: the wait for the
// final acknowledgements ends at the stall limit, and the connection is closed.
TEST_F(CliStop, APcsThatStopsReadingEndsAsStalledAtTheLimit) {
    std::ofstream(m_folder / "config" / "Kestrel" / "kestrel.ini", std::ios::app)
        << "StallSeconds=1\n";
    StartPcs({"--receive-buffer", "16384", "--pause-after", "100000", "--pause-ms", "5000"});
    const CliRun run = RunCli({"--json", "update", m_pcsAddress, MakeFirmware(4 << 20).string()},
                              kAccessCode + "\n");
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto outcomes = Named(run.lines, "outcome");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].at("outcome"), "stalled");
    // It reads again after its pause and finds the connection reset, not ended.
    const auto closed = m_pcs->WaitForEvent("firmware_closed", 20s);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->Get("ended"), "reset");
    EXPECT_LT(std::stoull(closed->Get("bytes")), std::uint64_t{4} << 20);
}

// The PCS reads about 1 MB/s and goes on reading what its kernel still holds after the stop:
// it must meet a reset there, or it would take the part it got for a whole file.
TEST_F(CliStop, SigintDuringTheTransferResetsTheConnection) {
    const std::uint64_t size = 8 << 20;
    StartPcs({"--read-rate", "1000000"});
    CliProcess cli({"--json", "update", m_pcsAddress, MakeFirmware(size).string()},
                   kAccessCode + "\n");
    // The PCS must be reading when the stop comes: a reset before its own connect has
    // completed is a failed connect to it, not a cut stream.
    ASSERT_TRUE(m_pcs->WaitForEvent("firmware_connected", 20s));
    ASSERT_TRUE(cli.WaitForLine([](const std::string& l) { return IsEvent(l, "progress"); }, 20s));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.WaitForExit(10s), 130);
    const auto closed = m_pcs->WaitForEvent("firmware_closed", 30s);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->Get("ended"), "reset");
    EXPECT_LT(std::stoull(closed->Get("bytes")), size);
}

} // namespace
