/*
 * Runs pcs-sim with various command lines and checks how it ends and what it prints. Most tests
 * use RunPcsSimUntilExit, which gives the exit status and the output once the process is over. The
 * others keep a PcsSimProcess running, either to occupy an address or to stop it and look at its
 * register dump. The statuses follow one scheme: 2 for refused arguments, 1 for a setup that fails
 * and 0 for a normal end.
 */
#include "PcsSimProcess.h"
#include "RunPcsSimUntilExit.h"
#include "SimEventMatch.h"
#include "UniqueLoopbackAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// The limit for a run that should end by itself, well above the 0.2 seconds of the longest
// lifetime used with it.
constexpr auto RUN_TIMEOUT = std::chrono::seconds(5);

struct StartupCase {
    std::string name;
    std::vector<std::string> arguments;
    int status;
    std::string output; // part of what pcs-sim prints
};

void PrintTo(const StartupCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class PcsSimStartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(PcsSimStartupTest, EndsWithTheExpectedStatusAndMessage) {
    const PcsSimExit exit = RunPcsSimUntilExit(GetParam().arguments, RUN_TIMEOUT);
    EXPECT_EQ(exit.status, GetParam().status) << exit.output;
    // Looks for a part of the output, so a case need not repeat the whole usage text or event
    // line.
    EXPECT_NE(exit.output.find(GetParam().output), std::string::npos) << exit.output;
}

// KESTREL_VERSION must be a string literal, because it is joined with the literals around it. Port
// 0 is the usual way to ask the system for a free port, which keeps these runs from needing port
// 502.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, PcsSimStartupTest,
    ::testing::Values(
        StartupCase{"NonLoopbackAddress", {"--address", "192.168.1.20"}, 2, "outside 127.0.0.0/8"},
        StartupCase{"NoAddress", {"--lifetime", "1"}, 2, "--address is required"},
        StartupCase{"UnknownOption", {"--address", "127.0.0.1", "--turbo"}, 2, "--turbo"},
        StartupCase{"Help", {"--help"}, 0, "--access-code"},
        StartupCase{"Version", {"--version"}, 0, "kestrel-pcs-sim " KESTREL_VERSION "\n"},
        StartupCase{"MissingRegistersFile",
                    {"--address", "127.0.0.1", "--port", "0", "--registers", "/nonexistent/map"},
                    1,
                    R"("event":"error")"},
        StartupCase{"LifetimeEnds",
                    {"--address", "127.0.0.1", "--port", "0", "--lifetime", "0.2"},
                    0,
                    R"("event":"listening")"}),
    [](const auto& info) { return info.param.name; });

// Compares the whole output, so a usage text printed after the message would fail the test.
TEST(PcsSimSetupTest, RefusedArgumentsGetOneLineNotTheUsage) {
    const PcsSimExit exit = RunPcsSimUntilExit({"--address", "127.0.0.1", "--foo"}, RUN_TIMEOUT);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.output, "kestrel-pcs-sim: unknown option --foo (see kestrel-pcs-sim --help)\n");
}

TEST(PcsSimSetupTest, MalformedRegistersFileIsASetupError) {
    const std::string path = ::testing::TempDir() + "pcs_sim_bad_registers.txt";
    std::ofstream(path) << "4096 0 10\n4097 0x10 20\n";
    const PcsSimExit exit = RunPcsSimUntilExit(
        {"--address", "127.0.0.1", "--port", "0", "--registers", path}, RUN_TIMEOUT);
    std::remove(path.c_str());
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(exit.output.find("line 2"), std::string::npos) << exit.output;
    EXPECT_EQ(exit.output.find("listening"), std::string::npos) << exit.output;
}

// The second run fails only if the first already holds the port, so the PcsSimProcess constructor
// must not return before that.
TEST(PcsSimSetupTest, AddressAlreadyServedIsASetupError) {
    const std::string address = UniqueLoopbackAddress(0);
    PcsSimProcess first(SimArguments(address, {}));
    const PcsSimExit second = RunPcsSimUntilExit(SimArguments(address, {}), RUN_TIMEOUT);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find(R"("event":"error")"), std::string::npos) << second.output;
}

// The served address is the middle one of the range from index 0 to 2. No PCS may report
// "listening", not even the one before it, so the site starts as a whole or not at all.
TEST(PcsSimSetupTest, ASitePcsWhoseAddressIsServedFailsTheWholeSiteAndNamesIt) {
    const std::string served = UniqueLoopbackAddress(1);
    PcsSimProcess first(SimArguments(served, {}));
    const PcsSimExit site = RunPcsSimUntilExit(
        SimArguments(UniqueLoopbackAddress(0) + '-' + UniqueLoopbackAddress(2), {}), RUN_TIMEOUT);
    EXPECT_EQ(site.status, 1);
    EXPECT_NE(site.output.find(R"("event":"error")"), std::string::npos) << site.output;
    EXPECT_NE(site.output.find(R"("pcs":")" + served + '"'), std::string::npos) << site.output;
    EXPECT_EQ(site.output.find("listening"), std::string::npos) << site.output;
}

TEST(PcsSimSetupTest, StopEndsCleanlyAndDumpsTheRegisters) {
    PcsSimProcess sim(SimArguments(UniqueLoopbackAddress(0), {"--dump-registers"}));
    sim.Stop();
    EXPECT_EQ(sim.ExitStatus(), 0);
    const auto dump = sim.EventsNamed("registers");
    ASSERT_EQ(dump.size(), 1U);
    const std::string map = dump[0].Get("map");
    // rfind with position 0 tests for a prefix. The default map has 256 registers, 4096 to 4351,
    // and the closing brace in the next check shows that 4351 is the last.
    EXPECT_EQ(map.rfind(R"({"4096":0,"4097":0,)", 0), 0U) << map;
    EXPECT_NE(map.find(R"("4351":0})"), std::string::npos) << map;
    EXPECT_EQ(map.find("4352"), std::string::npos) << map;
}

} // namespace
