// kestrel-cli scan: the PCS of a simulated site found among a range of loopback addresses,
// other models and silent addresses with --all, and a stop in the middle.
#include "CliFixture.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"

#include <csignal>

using namespace std::chrono_literals;

namespace {

// The range from slot `first` to slot `last` as the engineer writes it: the last octet alone.
std::string SlotRange(int first, int last) {
    const std::string to = UniqueLoopbackAddress(last);
    return UniqueLoopbackAddress(first) + "-" + to.substr(to.rfind('.') + 1);
}

class CliScan : public CliFixture {
protected:
    // PCS at slots 40-44: 42 of another model, 43 silent; the rest of 38-46 refuse.
    void StartSite() {
        // Five PCS start at slot 40. Each --for ties the option after it to one address, so the
        // other three keep the normal model and answer.
        m_site = StartSimulatedSite(5, 40, kAccessCode,
                                    {"--for", UniqueLoopbackAddress(42), "--identity", "ZX900",
                                     "--for", UniqueLoopbackAddress(43), "--fault", "silent"});
    }

    SimulatedSite m_site;
};

TEST_F(CliScan, JsonTellsEveryAddressWithAll) {
    StartSite();
    const CliRun run = RunCli({"--json", "scan", "--all", SlotRange(38, 46)});
    EXPECT_EQ(run.status, 0) << run.errorText;

    // Keyed by address, so the comparison doesn't depend on the order in which the answers came
    // in.
    std::map<std::string, std::string> found;
    for (const auto& event : Named(run.lines, "pcs_found")) {
        found[event.at("pcs")] = event.at("model") + " " + event.at("right_model");
        // The time differs from run to run, so the test asks just that one is given.
        EXPECT_FALSE(event.at("answer_ms").empty());
    }
    const std::map<std::string, std::string> expectedFound = {
        {UniqueLoopbackAddress(40), "MVQ417 true"},
        {UniqueLoopbackAddress(41), "MVQ417 true"},
        {UniqueLoopbackAddress(42), "ZX900 false"},
        {UniqueLoopbackAddress(44), "MVQ417 true"}};
    EXPECT_EQ(found, expectedFound);

    std::map<std::string, std::string> silent;
    for (const auto& event : Named(run.lines, "silent"))
        silent[event.at("pcs")] = event.at("reason");
    // The two reasons must stay apart: slot 43 accepts the connection but never replies, while the
    // free slots refuse it.
    std::map<std::string, std::string> expectedSilent = {{UniqueLoopbackAddress(43), "no answer"}};
    for (const int slot : {38, 39, 45, 46})
        expectedSilent[UniqueLoopbackAddress(slot)] = "refused";
    EXPECT_EQ(silent, expectedSilent);

    const auto summary = Named(run.lines, "summary");
    ASSERT_EQ(summary.size(), 1u);
    // Slots 38 to 46 are 9 addresses. Four of them answer, 40, 41, 42 and 44, and three are of the
    // right model because 42 isn't.
    EXPECT_EQ(summary[0].at("scanned"), "9");
    EXPECT_EQ(summary[0].at("found"), "4");
    EXPECT_EQ(summary[0].at("right_model"), "3");
    EXPECT_EQ(summary[0].at("stopped"), "false");
}

TEST_F(CliScan, LinesNameOnlyThePcsOfTheRightModelWithoutAll) {
    StartSite();
    const CliRun run = RunCli({"scan", SlotRange(38, 46)});
    EXPECT_EQ(run.status, 0) << run.errorText;
    // Three PCS and the summary. The test stops here on any other count, because the rows below
    // are indexed.
    ASSERT_EQ(run.lines.size(), 4u) << run.errorText;
    for (std::size_t row = 0; row < 3; ++row) {
        const std::string pcs = UniqueLoopbackAddress(std::array{40, 41, 44}[row]);
        // A prefix test, as the answer time that follows varies. The rows are expected in address
        // order.
        EXPECT_EQ(run.lines[row].rfind(pcs + ": MVQ417, answered in ", 0), 0u) << run.lines[row];
    }
    // The PCS at slot 42 has no line of its own but is still counted among those that answered.
    EXPECT_EQ(run.lines[3], "scanned 9 addresses, 4 PCS answered, 3 of the right model");
}

TEST_F(CliScan, NoPcsOfTheRightModelEndsWithOne) {
    StartPcs({"--identity", "ZX900"});
    const CliRun run = RunCli({"--json", "scan", m_pcsAddress, UniqueLoopbackAddress(45)});
    // A PCS that answers isn't enough for success: without one of the right model the status is 1.
    EXPECT_EQ(run.status, 1);
    const auto summary = Named(run.lines, "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].at("found"), "1");
    EXPECT_EQ(summary[0].at("right_model"), "0");
    // Addresses without a PCS are left out unless --all is given.
    EXPECT_TRUE(Named(run.lines, "silent").empty());
}

// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct ScanUsageCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string named; // what the error line names
};

class CliScanUsage : public CliFixture, public testing::WithParamInterface<ScanUsageCase> {};

TEST_P(CliScanUsage, EndsWithTwoAndNamesTheProblem) {
    const CliRun run = RunCli(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errorText.find(GetParam().named), std::string::npos) << run.errorText;
    // The problem goes to standard error alone, so a script reading the output finds nothing to
    // mistake for a result.
    EXPECT_TRUE(run.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliScanUsage,
    testing::Values(ScanUsageCase{"NoRange", {"scan"}, "scan takes"},
                    ScanUsageCase{"BadEntry", {"scan", "127.0.0.5", "127.0.0.x"}, "127.0.0.x"},
                    ScanUsageCase{"BlockTooWide", {"scan", "127.0.0.0/21"}, "127.0.0.0/21"},
                    ScanUsageCase{"AllElsewhere", {"check", "--all", "127.0.0.5"}, "--all"}),
    [](const auto& info) { return info.param.name; });

// Forty silent PCS would hold the scan for two reply waits; SIGINT ends it at once, with its
// summary marked stopped, and nothing more reaches any PCS once it has ended.
TEST_F(CliScan, SigintStopsTheScanAtOnce) {
    SimulatedSite site = StartSimulatedSite(40, 60, kAccessCode, {"--fault", "silent"});
    CliProcess cli({"--json", "scan", SlotRange(60, 99)}, "");
    // Waits until a PCS has been asked, so the signal lands in the middle of the scan and not
    // before it starts.
    ASSERT_TRUE(site.sim->WaitForEvent("request", 20s));
    cli.Signal(SIGINT);
    // WaitForExit would also give 130 if the signal had killed the program outright; the summary
    // below shows that it ended by its own path.
    EXPECT_EQ(cli.WaitForExit(4s), 130);
    const auto summary = Named(cli.Lines(), "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].at("stopped"), "true");
    EXPECT_EQ(Named(cli.Lines(), "interrupted").size(), 1u);
    EXPECT_TRUE(Named(cli.Lines(), "silent").empty());
    site.sim->Stop();
    // Had the scan gone on after the signal, all 40 PCS would have seen a connection. At most 32
    // shows that the rest were never tried.
    EXPECT_LE(site.sim->EventsNamed("connection").size(), 32u);
}

} // namespace
