// kestrel-cli check and write against the simulated PCS.
#include "CliFixture.h"
#include "UniqueLoopbackAddress.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Compares whole lines at any position, so a test can name the lines it cares about and ignore the
// others.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using CliCheck = CliFixture;

TEST_F(CliCheck, RightModelIsReadyForAnUpdate) {
    StartPcs();
    const CliRun run = RunCli({"check", m_pcsAddress});
    EXPECT_EQ(run.status, 0) << run.errorText;
    const std::string pcs = m_pcsAddress + ": ";
    EXPECT_TRUE(HasLine(run.lines, pcs + m_localAddress + " reaches " + m_pcsAddress + ":502"));
    EXPECT_TRUE(HasLine(run.lines, pcs + "model MVQ417 (match)"));
    EXPECT_TRUE(HasLine(run.lines, pcs + "port 6000 can be bound on " + m_localAddress));
}

struct NotReadyCase {
    const char* name;
    std::vector<std::string> simOptions; // empty name: nothing listens
    // Decides whether a simulator is started for the case, and is also the value expected in the
    // "reach" event.
    bool reached;
    // With nullptr the test makes no demand on identity events, as there is no model to compare.
    const char* model;
};

TEST_F(CliCheck, WrongModelOrNothingListeningIsNotReady) {
    const NotReadyCase cases[] = {
        {"wrong model", {"--identity", "XYZ999"}, true, "XYZ999"},
        {"no identity", {"--fault", "close-on-request"}, true, nullptr},
        {"nothing listening", {}, false, nullptr},
    };
    for (const NotReadyCase& check : cases) {
        SCOPED_TRACE(check.name);
        // Ends the simulator of the case before, so that in the last case nothing answers at the
        // address.
        m_pcs.reset();
        if (check.reached)
            StartPcs(check.simOptions);
        const CliRun run = RunCli({"--json", "check", m_pcsAddress});
        EXPECT_EQ(run.status, 1) << run.errorText;
        const auto reach = Named(run.lines, "reach");
        ASSERT_EQ(reach.size(), 1u);
        EXPECT_EQ(reach[0].at("reached"), check.reached ? "true" : "false");
        const auto identity = Named(run.lines, "identity");
        if (check.model) {
            ASSERT_EQ(identity.size(), 1u);
            EXPECT_EQ(identity[0].at("model"), check.model);
            EXPECT_EQ(identity[0].at("match"), "false");
        }
        const auto outcome = Named(run.lines, "outcome");
        ASSERT_EQ(outcome.size(), 1u);
        EXPECT_EQ(outcome[0].at("ready"), "false");
        EXPECT_EQ(outcome[0].at("exit"), "1");
    }
}

TEST_F(CliCheck, SeveralPcsEndWithASummaryAndTheWorstStatus) {
    StartPcs();
    // No simulator is started on this address, so its check cannot succeed.
    const std::string silent = UniqueLoopbackAddress(3);
    const CliRun run = RunCli({"--json", "check", m_pcsAddress, silent});
    EXPECT_EQ(run.status, 1);
    // Checked side by side, they end in either order.
    std::map<std::string, std::string> ready;
    // Appending instead of assigning exposes a repeated outcome: two for the same PCS would give
    // "truetrue" and fail the comparison.
    for (const auto& outcome : Named(run.lines, "outcome"))
        ready[outcome.at("pcs")] += outcome.at("ready");
    EXPECT_EQ(ready,
              (std::map<std::string, std::string>{{m_pcsAddress, "true"}, {silent, "false"}}));
    const auto summary = Named(run.lines, "summary");
    ASSERT_EQ(summary.size(), 1u);
    // One of two is ready, and the summary's exit is 1: a single PCS that is not ready decides the
    // status of the whole run.
    EXPECT_EQ(summary[0].at("done"), "1");
    EXPECT_EQ(summary[0].at("total"), "2");
    EXPECT_EQ(summary[0].at("exit"), "1");
}

struct WriteCase {
    const char* name;
    // Register and value take turns, one to a line: "4096\n1500\n4097\n7\n" is the two pairs 4096
    // = 1500 and 4097 = 7.
    std::string list;
    std::vector<std::string> simOptions;
    int status;
    std::vector<std::string> lines; // in order, the outcome text last
    // Pieces of text looked for in the registers read after the run. A 0 shows that the refused or
    // failed write changed nothing.
    std::vector<std::string> registersHeld;
};

// Stands for "<register list path>: " in an expected line.
const std::string kListPrefix = "<list>: ";

TEST_F(CliCheck, WriteReportsEachPairAndTheOutcome) {
    // The status tells the kinds of failure apart: 0 when all pairs are confirmed, 1 when the PCS
    // refuses or fails a write, 2 when the list itself is refused. In "wrong register" the first
    // pair stays written although the second fails, so a run is not undone.
    const WriteCase cases[] = {
        {"complete",
         "4096\n1500\n4097\n7\n",
         {},
         0,
         {"4096 = 1500 ok", "4097 = 7 ok", "all pairs written and confirmed"},
         {"\"4096\":1500", "\"4097\":7"}},
        {"not remote",
         "4096\n1500\n",
         {"--remote", "off"},
         1,
         {"4096 = 1500 not remote", "the PCS is not in remote mode"},
         {"\"4096\":0"}},
        {"wrong register",
         "4096\n1\n4200\n2\n",
         {"--register", "4096:0:100"},
         1,
         {"4096 = 1 ok", "4200 = 2 wrong register", "4200: the PCS has no such register"},
         {"\"4096\":1"}},
        {"data range",
         "4096\n500\n",
         {"--register", "4096:0:100"},
         1,
         {"4096 = 500 data range", "4096: the PCS refused the value as out of its range"},
         {"\"4096\":0"}},
        // The whole list is checked before the first write: a bad line writes nothing.
        {"not a number",
         "4096\n12\nabc\n3\n",
         {},
         2,
         {kListPrefix + "not a number on line 3"},
         {"\"4096\":0"}},
        {"value too big",
         "4096\n70000\n",
         {},
         2,
         {kListPrefix + "4096 = 70000: value out of range (0-65535)"},
         {"\"4096\":0"}},
        {"pcs fails",
         "4096\n9\n",
         {"--fault", "garbage"},
         1,
         {"4096 = 9 failed", "the PCS did not confirm the write"},
         {"\"4096\":0"}},
    };
    for (const WriteCase& write : cases) {
        SCOPED_TRACE(write.name);
        // Each case has its own simulator, ended by StopAndReadRegisters below. The 1500 written
        // to 4096 by the first case must not show in the second, which expects 0 there.
        StartPcs(write.simOptions);
        const std::string list = WriteFile("list.ini", write.list);
        const CliRun run = RunCli({"write", m_pcsAddress, list});
        EXPECT_EQ(run.status, write.status) << run.errorText;
        // A list that cannot be written is an error, on standard error.
        std::vector<std::string> expected;
        for (std::string line : write.lines) {
            if (line.rfind(kListPrefix, 0) != 0) {
                expected.push_back(line);
                continue;
            }
            line.replace(0, kListPrefix.size(), list + ": ");
            EXPECT_NE(run.errorText.find(line), std::string::npos) << run.errorText;
        }
        // Compares the whole output, so a missing, extra or misplaced line fails as well as a
        // wrong one.
        EXPECT_EQ(run.lines, expected);
        const std::string registers = StopAndReadRegisters();
        for (const std::string& held : write.registersHeld)
            EXPECT_NE(registers.find(held), std::string::npos) << registers;
    }
}

// Started with `<&- >&-`, the link to the PCS must not take descriptor 1: the PCS would
// read every printed line as a request. Its "closed" event comes after all it received.
TEST_F(CliCheck, ClosedStandardStreamsStayOutOfThePcsLink) {
    StartPcs();
    const std::string list = WriteFile("list.ini", "4096\n1500\n4097\n7\n");
    const CliRun run = RunCli({"write", m_pcsAddress, list}, {}, CliStreams::InputAndOutputClosed);
    EXPECT_EQ(run.status, 0) << run.errorText;
    // Must come before the requests are read: until the connection has closed, more of them could
    // still be recorded.
    ASSERT_TRUE(m_pcs->WaitForEvent("closed", 10s));
    // The last four bytes are register and value in hexadecimal: 1000 is 4096 and 05dc is 1500,
    // then 1001 is 4097 and 0007 is 7. Printed text that strayed into the link would add to these
    // two requests or alter them.
    const std::vector<std::string> expected{"0000000000060106100005dc", "000000000006010610010007"};
    std::vector<std::string> requests;
    for (const PcsSimEvent& request : m_pcs->EventsNamed("request"))
        requests.push_back(request.Get("hex"));
    EXPECT_EQ(requests, expected);
    EXPECT_TRUE(m_pcs->EventsNamed("access").empty());
}

TEST_F(CliCheck, WriteToSeveralPcsGoesOnAfterOneThatIsNotThere) {
    StartPcs();
    const std::string absent = UniqueLoopbackAddress(3);
    const std::string list = WriteFile("list.ini", "4096\n42\n");
    // The absent PCS is named first, so a run that stopped at its first failure would never write
    // to the second. The status is still 1, while the summary counts the one that was done.
    const CliRun run = RunCli({"--json", "write", absent, m_pcsAddress, list});
    EXPECT_EQ(run.status, 1);
    const auto failed = Named(run.lines, "connect_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].at("pcs"), absent);
    EXPECT_EQ(failed[0].at("text"), "connection refused");
    const auto writes = Named(run.lines, "write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].at("pcs"), m_pcsAddress);
    EXPECT_EQ(writes[0].at("confirmed"), "true");
    EXPECT_EQ(Named(run.lines, "summary").at(0).at("done"), "1");
    EXPECT_NE(StopAndReadRegisters().find("\"4096\":42"), std::string::npos);
}

} // namespace
