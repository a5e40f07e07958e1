// kestrel-cli write to several PCS: each written side by side, every line about one of them
// named, and each ending in one outcome, a PCS out of reach as well.
#include "CliFixture.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"

#include <set>

using namespace std::chrono_literals;

namespace {

class CliWriteSite : public CliFixture {
protected:
    // The first PCS takes every write, the second is not in remote mode, the third refuses the
    // connection: nothing listens there.
    void SetUp() override {
        // The base fixture is set up first, before this one adds its own simulated PCSs and files.
        CliFixture::SetUp();
        m_refused = UniqueLoopbackAddress(32);
        // Starts two PCSs at slots 30 and 31; the options after "--for" apply to slot 31 alone, so
        // slot 30 keeps remote mode on. Slot 32 above lies outside this range.
        SimulatedSite site = StartSimulatedSite(
            2, 30, kAccessCode, {"--for", UniqueLoopbackAddress(31), "--remote", "off"});
        // Handed to the fixture so that the simulator outlives SetUp() and runs during the test.
        m_pcs = std::move(site.sim);
        m_taking = site.addresses[0];
        m_notRemote = site.addresses[1];
        // Address and value lines alternate: 4096 gets 1500 and 4097 gets 7, two pairs in all.
        m_list = WriteFile("list.ini", "4096\n1500\n4097\n7\n").string();
    }

    // Options go before the command word. The PCS that refuses stands in the middle, so the one
    // after it shows that a failure does not end the run for the rest.
    CliRun Write(const std::vector<std::string>& options) {
        std::vector<std::string> words = options;
        words.insert(words.end(), {"write", m_taking, m_refused, m_notRemote, m_list});
        return RunCli(words);
    }

    std::string m_taking;
    std::string m_notRemote;
    std::string m_refused;
    std::string m_list;
};

TEST_F(CliWriteSite, EveryPcsEndsWithOneOutcomeEventThatNamesIt) {
    const CliRun run = Write({"--json"});
    EXPECT_EQ(run.status, 1) << run.errorText;
    std::map<std::string, std::map<std::string, std::string>> outcomes;
    // emplace() returns false in second when the PCS is already in the map, so a second outcome
    // for the same PCS fails here instead of being dropped unseen.
    for (const auto& outcome : Named(run.lines, "outcome"))
        EXPECT_TRUE(outcomes.emplace(outcome.at("pcs"), outcome).second) << outcome.at("pcs");
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes.at(m_taking).at("exit"), "0");
    EXPECT_EQ(outcomes.at(m_taking).at("pairs_written"), "2");
    EXPECT_EQ(outcomes.at(m_notRemote).at("exit"), "1");
    EXPECT_EQ(outcomes.at(m_notRemote).at("text"), "the PCS is not in remote mode");
    EXPECT_EQ(outcomes.at(m_refused).at("exit"), "1");
    EXPECT_EQ(outcomes.at(m_refused).at("text"), "connection refused");
    EXPECT_EQ(outcomes.at(m_refused).at("pairs_written"), "0");
    // Every event but the closing count is about one PCS.
    for (const auto& event : JsonEvents(run.lines)) {
        if (event.at("event") == "summary")
            continue;
        EXPECT_EQ(event.count("pcs"), 1u) << event.at("event");
    }
}

TEST_F(CliWriteSite, EveryLineAboutAPcsNamesItAndItsFailureGoesToStandardError) {
    const CliRun run = Write({});
    EXPECT_EQ(run.status, 1) << run.errorText;
    const std::set<std::string> expected{
        m_taking + ": 4096 = 1500 ok",
        m_taking + ": 4097 = 7 ok",
        m_taking + ": all pairs written and confirmed",
        m_notRemote + ": 4096 = 1500 not remote",
        "PCS             OUTCOME  PAIRS  REASON",
        m_taking + std::string(16 - m_taking.size(), ' ') + "done     2",
        m_refused + std::string(16 - m_refused.size(), ' ') + "failed   0      refused",
        m_notRemote + std::string(16 - m_notRemote.size(), ' ') + "failed   0      not remote",
        "1 of 3 PCS done"};
    EXPECT_EQ(std::set<std::string>(run.lines.begin(), run.lines.end()), expected);
    // A set merges equal lines; comparing the counts catches a line printed twice.
    EXPECT_EQ(run.lines.size(), expected.size());
    // The newline belongs to the match: nothing may follow the reason on its line.
    EXPECT_NE(run.errorText.find(m_refused + ": connection refused\n"), std::string::npos)
        << run.errorText;
    EXPECT_NE(run.errorText.find(m_notRemote + ": the PCS is not in remote mode\n"),
              std::string::npos)
        << run.errorText;
}

} // namespace
