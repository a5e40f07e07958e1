// kestrel-cli update in stages: a first group updated whole before any other PCS is contacted,
// a limit of failures after which no further PCS is, and the question between the first group
// and the others. A PCS never contacted ends as "not started", with its reason and its record.
#include "CliFixture.h"
#include "FlatJson.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "res/Messages.h"

#include <algorithm>
#include <fstream>
#include <set>

using namespace std::chrono_literals;

namespace {

// The site's last PCS is named by no run: a check on it afterwards gives the simulator an
// event that must come after every event of the run.
class CliStaged : public CliFixture {
protected:
    static constexpr int kNamed = 5;
    static constexpr int kFirstSlot = 30;

    // A case of a table starts afresh: the site's addresses free first, and no records.
    void StartSite(const std::vector<std::string>& perPcs, int named = kNamed) {
        m_pcs.reset();
        std::filesystem::remove(m_folder / "state" / "Kestrel" / "journal.jsonl");
        SimulatedSite site = StartSimulatedSite(named + 1, kFirstSlot, kAccessCode, perPcs);
        m_marker = site.addresses.back();
        site.addresses.pop_back();
        m_site = site.addresses;
        m_pcs = std::move(site.sim);
    }
    CliRun Update(std::vector<std::string> options, std::size_t size) {
        std::vector<std::string> arguments{"--json", "update"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), m_site.begin(), m_site.end());
        arguments.push_back(MakeFirmware(size).string());
        return RunCli(arguments, kAccessCode + "\n");
    }
    // The PCS that saw a Modbus connection during the run, once the marker's has come.
    std::set<std::string> ContactedDuringRun() {
        EXPECT_EQ(RunCli({"check", m_marker}).status, 0);
        const std::optional<std::set<std::string>> contacted = ContactedBefore(*m_pcs, m_marker);
        EXPECT_TRUE(contacted) << "the marker's connection never came";
        return contacted.value_or(std::set<std::string>{"(none seen)"});
    }
    std::vector<std::map<std::string, std::string>> JournalLines() {
        std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
        std::vector<std::map<std::string, std::string>> records;
        for (std::string line; std::getline(file, line);)
            records.push_back(ParseFlatJsonObject(line));
        return records;
    }
    // Each PCS of `held` ends as not started for `reason`, in its outcome and its record.
    void ExpectNotStarted(const CliRun& run, const std::vector<std::string>& held,
                          const std::string& reason) {
        std::map<std::string, std::map<std::string, std::string>> outcomes;
        for (const auto& outcome : Named(run.lines, "outcome"))
            outcomes[outcome.at("pcs")] = outcome;
        std::map<std::string, std::map<std::string, std::string>> records;
        for (const auto& record : JournalLines())
            records[record.at("pcs")] = record;
        for (const std::string& pcs : held) {
            ASSERT_EQ(outcomes.count(pcs), 1u) << pcs;
            EXPECT_EQ(outcomes[pcs].at("outcome"), "not started") << pcs;
            EXPECT_EQ(outcomes[pcs].at("reason"), reason) << pcs;
            EXPECT_EQ(outcomes[pcs].at("exit"), "1") << pcs;
            ASSERT_EQ(records.count(pcs), 1u) << pcs;
            EXPECT_EQ(records[pcs].at("outcome"), "not started") << pcs;
            EXPECT_EQ(records[pcs].at("message"), reason) << pcs;
        }
    }

    std::vector<std::string> m_site;
    std::string m_marker;
};

TEST_F(CliStaged, AFirstPcsThatFailsLeavesTheOthersUncontacted) {
    StartSite({"--for", UniqueLoopbackAddress(30), "--drop-after", "100000"});
    const CliRun run = Update({"--first", "1"}, 2 * 1024 * 1024);
    EXPECT_EQ(run.status, 1) << run.errorText;
    const auto outcomes = Named(run.lines, "outcome");
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_EQ(outcomes[0].at("pcs"), m_site[0]);
    EXPECT_EQ(outcomes[0].at("outcome"), "connection down");
    const std::vector<std::string> others(m_site.begin() + 1, m_site.end());
    ExpectNotStarted(run, others, Messages::Reason::FirstFailed);
    EXPECT_EQ(ContactedDuringRun(), std::set<std::string>{m_site[0]});
    EXPECT_EQ(Named(run.lines, "summary").at(0).at("done"), "0");
}

TEST_F(CliStaged, AGoodFirstPcsIsUpdatedBeforeAnyOtherIsContacted) {
    // Slow enough that the others' handshakes, started at once, would come before its end.
    StartSite({"--for", UniqueLoopbackAddress(30), "--read-rate", "4000000"});
    const std::size_t size = 1024 * 1024;
    const CliRun run = Update({"--first", "1"}, size);
    EXPECT_EQ(run.status, 0) << run.errorText;
    for (const std::string& pcs : m_site)
        ASSERT_TRUE(WaitForWholeFile(*m_pcs, pcs, size)) << pcs;
    EXPECT_TRUE(WholeFileBeforeAnyOtherContact(*m_pcs, m_site[0], size));
    // The run says the first PCS's outcome before any other is given access.
    const auto& lines = run.lines;
    const auto firstOutcome = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
        return IsEvent(line, "outcome") && line.find('"' + m_site[0] + '"') != std::string::npos;
    });
    const auto secondAccess = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
        return IsEvent(line, "access") && line.find('"' + m_site[1] + '"') != std::string::npos;
    });
    EXPECT_LT(firstOutcome, secondAccess);
    for (const auto& outcome : Named(lines, "outcome"))
        EXPECT_EQ(outcome.at("outcome"), "updated") << outcome.at("pcs");
}

// Ten PCS: once the code is proven, eight handshakes run at once, and the PCS that answer late
// keep their places while the two of another model fail. Whichever fails first frees a place
// for the ninth; the second failure reaches the limit before the tenth has a place.
TEST_F(CliStaged, NoPcsIsContactedOnceTheLimitOfFailuresIsReached) {
    const int named = 10;
    std::vector<std::string> perPcs;
    for (const int slot : {kFirstSlot, kFirstSlot + 1})
        perPcs.insert(perPcs.end(), {"--for", UniqueLoopbackAddress(slot), "--identity", "XYZ999"});
    for (int slot = kFirstSlot + 2; slot < kFirstSlot + 8; ++slot)
        perPcs.insert(perPcs.end(),
                      {"--for", UniqueLoopbackAddress(slot), "--fault", "late", "--for",
                       UniqueLoopbackAddress(slot), "--fault-delay-ms", "3000"});
    StartSite(perPcs, named);
    const CliRun run = Update({"--max-failures", "2"}, 4096);
    EXPECT_EQ(run.status, 1) << run.errorText;
    std::map<std::string, std::string> outcomes;
    for (const auto& outcome : Named(run.lines, "outcome"))
        outcomes[outcome.at("pcs")] = outcome.at("outcome");
    ASSERT_EQ(outcomes.size(), 10u);
    for (int index = 0; index < named - 1; ++index)
        EXPECT_EQ(outcomes[m_site[index]], index < 2 ? "no access" : "updated") << m_site[index];
    const std::string limitReason = std::to_string(2) + Messages::Reason::FailureLimit;
    ExpectNotStarted(run, {m_site.back()}, limitReason);
    const std::set<std::string> contacted(m_site.begin(), m_site.end() - 1);
    EXPECT_EQ(ContactedDuringRun(), contacted);
}

TEST_F(CliStaged, PauseWithoutATerminalIsAUsageErrorAndContactsNoPcs) {
    StartSite({});
    const CliRun run = Update({"--first", "1", "--pause"}, 4096);
    EXPECT_EQ(run.status, 2);
    const auto usage = Named(run.lines, "usage_error");
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_NE(usage[0].at("text").find("--pause needs a terminal"), std::string::npos)
        << usage[0].at("text");
    EXPECT_TRUE(ContactedDuringRun().empty());
}

// The code is typed once its prompt shows (the prompt flushes what came before), the answer
// once the run asks.
TEST_F(CliStaged, PauseOnATerminalGoesOnOnlyForYes) {
    const struct {
        const char* answer;
        int status;
    } cases[] = {{"y\n", 0}, {"yes\n", 0}, {"n\n", 1}, {"\n", 1}};
    for (const auto& answer : cases) {
        SCOPED_TRACE(answer.answer);
        StartSite({});
        const std::size_t size = 64 * 1024;
        std::vector<std::string> arguments{"--json", "update", "--first", "1", "--pause"};
        arguments.insert(arguments.end(), m_site.begin(), m_site.end());
        arguments.push_back(MakeFirmware(size).string());
        CliProcess cli(arguments, "", CliStreams::InputOnTerminal);
        ASSERT_TRUE(cli.WaitForErrorText(Messages::Cli::AccessCodePrompt, 10s)) << cli.ErrorText();
        cli.Write(kAccessCode + "\n");
        ASSERT_TRUE(
            cli.WaitForLine([](const std::string& line) { return IsEvent(line, "question"); }, 60s))
            << cli.ErrorText();
        const std::string question =
            Messages::Cli::GoOnOpen + std::to_string(kNamed - 1) + Messages::Cli::GoOnClose;
        EXPECT_TRUE(cli.WaitForErrorText(question, 10s)) << cli.ErrorText();
        cli.Write(answer.answer);
        ASSERT_TRUE(
            cli.WaitForLine([](const std::string& line) { return IsEvent(line, "summary"); }, 60s))
            << cli.ErrorText();
        EXPECT_EQ(cli.WaitForExit(10s), answer.status) << cli.ErrorText();
        const CliRun run{answer.status, cli.Lines(), cli.ErrorText()};
        const auto outcomes = Named(run.lines, "outcome");
        ASSERT_EQ(outcomes.size(), 5u);
        EXPECT_EQ(outcomes[0].at("outcome"), "updated");
        const std::vector<std::string> others(m_site.begin() + 1, m_site.end());
        if (answer.status == 0) {
            for (const std::string& pcs : others)
                EXPECT_TRUE(WaitForWholeFile(*m_pcs, pcs, size)) << pcs;
            continue;
        }
        ExpectNotStarted(run, others, Messages::Reason::StoppedBeforeStart);
        EXPECT_EQ(ContactedDuringRun(), std::set<std::string>{m_site[0]});
    }
}

// A wrong code is the run's own failure, said for every PCS as such, whatever its stage.
TEST_F(CliStaged, AWrongCodeEndsEveryPcsAsWrongCodeAndContactsNone) {
    const std::vector<std::vector<std::string>> stagings = {{"--first", "1"},
                                                            {"--max-failures", "1"}};
    for (const std::vector<std::string>& staging : stagings) {
        SCOPED_TRACE(staging.front());
        StartSite({});
        std::vector<std::string> arguments{"--json", "update"};
        arguments.insert(arguments.end(), staging.begin(), staging.end());
        arguments.insert(arguments.end(), m_site.begin(), m_site.end());
        arguments.push_back(MakeFirmware(4096).string());
        const CliRun run = RunCli(arguments, "WRONG0000\n");
        EXPECT_EQ(run.status, 1) << run.errorText;
        const auto outcomes = Named(run.lines, "outcome");
        ASSERT_EQ(outcomes.size(), m_site.size());
        for (const auto& outcome : outcomes) {
            EXPECT_EQ(outcome.at("outcome"), "no access") << outcome.at("pcs");
            EXPECT_EQ(outcome.at("reason"), "wrong code") << outcome.at("pcs");
        }
        const auto records = JournalLines();
        EXPECT_EQ(records.size(), m_site.size());
        for (const auto& record : records) {
            EXPECT_EQ(record.at("outcome"), "failed") << record.at("pcs");
            EXPECT_EQ(record.at("message"), Messages::WrongPassword) << record.at("pcs");
        }
        EXPECT_TRUE(ContactedDuringRun().empty());
    }
}

} // namespace
