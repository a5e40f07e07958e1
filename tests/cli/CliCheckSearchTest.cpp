// kestrel-cli check makes the update's own adapter search: it names the adapter and the update
// server's address that an update run then uses, and it checks several PCS side by side with
// each line naming its PCS.
#include "CliFixture.h"
#include "HeldUpdatePort.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"

#include <algorithm>
#include <cstdint>

namespace {

// What a run chose for its PCS: the adapter, the update server's address and, when it gave
// up, why (without the PCS before it).
struct Choice {
    std::string adapter;
    std::string server;
    std::string ending;
    bool operator==(const Choice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Choice& choice) {
    return out << "{" << choice.adapter << ", " << choice.server << ", " << choice.ending << "}";
}

Choice CheckChoice(const CliRun& run) {
    Choice choice;
    const auto adapters = Named(run.lines, "adapter");
    if (adapters.size() == 1) {
        choice.adapter = adapters[0].at("local");
        choice.server = adapters[0].at("server");
    }
    const auto outcomes = Named(run.lines, "outcome");
    if (outcomes.size() == 1 && outcomes[0].count("reason"))
        choice.ending = outcomes[0].at("reason");
    return choice;
}

Choice UpdateChoice(const CliRun& run, const std::string& pcs) {
    Choice choice;
    const auto handshakes = Named(run.lines, "handshake");
    if (handshakes.size() != 1)
        return choice;
    if (handshakes[0].at("access_sent") != "true") {
        choice.ending = handshakes[0].at("text").substr(pcs.size() + 2);
        return choice;
    }
    choice.adapter = handshakes[0].at("local");
    for (const auto& server : Named(run.lines, "server"))
        if (server.at("listening") == "true")
            choice.server = server.at("address");
    return choice;
}

class CliCheckAsUpdate : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        m_second = UniqueLoopbackAddress(60);
        ::setenv("KESTREL_LOCAL_ADDRESSES", (m_localAddress + "," + m_second).c_str(), 1);
    }

    std::string m_second;
};

TEST_F(CliCheckAsUpdate, CheckNamesTheAdapterAndServerTheUpdateThenUses) {
    const struct {
        const char* name;
        bool pcsListens;
        bool rightModelOnlyToSecond;
        std::vector<std::string> options;
        std::string adapter; // where the search finds the PCS; empty when it gives up
        std::size_t probes;  // the looks check reports
    } cases[] = {
        {"the first adapter matches", true, false, {}, m_localAddress, 1},
        {"the second matches, the first reaches another model", true, true, {}, m_second, 2},
        // Nothing listens: the search ends at the first adapter and never tries the second.
        {"the first does not connect", false, false, {}, "", 1},
        {"--server-ip is the only adapter tried",
         true,
         true,
         {"--server-ip", m_second},
         m_second,
         1},
    };
    const std::filesystem::path firmware = MakeFirmware(4096 + 3);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        m_pcs.reset();
        if (each.pcsListens && each.rightModelOnlyToSecond)
            StartPcs({"--identity", "XYZ999", "--identity-for", m_second + "=MVQ417"});
        else if (each.pcsListens)
            StartPcs();
        std::vector<std::string> check{"--json", "check", m_pcsAddress};
        check.insert(check.end(), each.options.begin(), each.options.end());
        const CliRun checked = RunCli(check);
        std::vector<std::string> update{"--json", "update", m_pcsAddress, firmware.string()};
        update.insert(update.end(), each.options.begin(), each.options.end());
        const CliRun updated = RunCli(update, kAccessCode + "\n");

        EXPECT_EQ(checked.status, updated.status) << checked.errorText << updated.errorText;
        const Choice choice = CheckChoice(checked);
        EXPECT_EQ(choice, UpdateChoice(updated, m_pcsAddress));
        EXPECT_EQ(choice.adapter, each.adapter);
        EXPECT_EQ(choice.ending.empty(), each.pcsListens);
        EXPECT_EQ(Named(checked.lines, "reach").size(), each.probes);
    }
}

// The update starts its server on the first address before any search: with that port taken
// it updates nothing, not even a PCS that answers the second adapter.
TEST_F(CliCheckAsUpdate, APortTakenWhereTheServerStartsLeavesThePcsNotReady) {
    StartPcs({"--identity", "XYZ999", "--identity-for", m_second + "=MVQ417"});
    const HeldUpdatePort held(m_localAddress);
    ASSERT_TRUE(held.Held());
    const CliRun checked = RunCli({"--json", "check", m_pcsAddress});
    const std::filesystem::path firmware = MakeFirmware(4096 + 5);
    const CliRun updated =
        RunCli({"--json", "update", m_pcsAddress, firmware.string()}, kAccessCode + "\n");
    EXPECT_EQ(updated.status, 1) << updated.errorText;
    EXPECT_EQ(checked.status, updated.status) << checked.errorText;
    const auto outcome = Named(checked.lines, "outcome");
    ASSERT_EQ(outcome.size(), 1u);
    ASSERT_TRUE(outcome[0].count("reason"));
    const std::string& reason = outcome[0].at("reason");
    EXPECT_NE(reason.find(m_localAddress), std::string::npos) << reason;
    EXPECT_TRUE(m_pcs->EventsNamed("access").empty());
}

using CliCheckSideBySide = CliFixture;

// One after another, the second silent PCS would be asked only once the first's reply limit
// had run out and its connection was closed: here the simulator has both requests before
// either connection closes.
TEST_F(CliCheckSideBySide, SilentPcsAreWaitedForTogetherAndEveryLineNamesItsPcs) {
    const std::vector<std::string> silent{UniqueLoopbackAddress(71), UniqueLoopbackAddress(72)};
    const SimulatedSite site = StartSimulatedSite(
        3, 70, kAccessCode,
        {"--for", silent[0], "--fault", "silent", "--for", silent[1], "--fault", "silent"});
    const std::vector<std::string> pcs{site.addresses[0], silent[0], silent[1]};
    const CliRun json = RunCli({"--json", "--timeout", "3", "check", pcs[0], pcs[1], pcs[2]});
    EXPECT_EQ(json.status, 1) << json.errorText;
    for (const std::string& each : silent)
        ASSERT_TRUE(site.sim->WaitForEvent(
            [&each](const PcsSimEvent& event) {
                return event.Get("event") == "closed" && event.Get("pcs") == each;
            },
            std::chrono::seconds(10)));
    std::size_t lastRequest = 0;
    std::size_t firstClose = SIZE_MAX;
    const std::vector<PcsSimEvent> seen = site.sim->Events();
    for (std::size_t at = 0; at < seen.size(); ++at) {
        if (seen[at].Get("pcs") == pcs[0])
            continue;
        if (seen[at].Get("event") == "request")
            lastRequest = std::max(lastRequest, at);
        if (seen[at].Get("event") == "closed")
            firstClose = std::min(firstClose, at);
    }
    EXPECT_LT(lastRequest, firstClose);

    std::map<std::string, int> outcomes;
    for (const std::string& line : json.lines) {
        const std::map<std::string, std::string> event = JsonEvents({line}).at(0);
        if (event.at("event") == "local_address" || event.at("event") == "summary")
            continue;
        ASSERT_TRUE(event.count("pcs")) << line;
        EXPECT_NE(std::find(pcs.begin(), pcs.end(), event.at("pcs")), pcs.end()) << line;
        if (event.at("event") == "outcome")
            ++outcomes[event.at("pcs")];
    }
    EXPECT_EQ(outcomes, (std::map<std::string, int>{{pcs[0], 1}, {pcs[1], 1}, {pcs[2], 1}}));
    EXPECT_EQ(Named(json.lines, "summary").size(), 1u);
    EXPECT_TRUE(IsEvent(json.lines.back(), "summary")) << json.lines.back();

    const CliRun text = RunCli({"--timeout", "3", "check", pcs[0], pcs[1], pcs[2]});
    EXPECT_EQ(text.status, 1) << text.errorText;
    ASSERT_FALSE(text.lines.empty());
    for (std::size_t line = 0; line + 1 < text.lines.size(); ++line) {
        if (text.lines[line].rfind("local address ", 0) == 0)
            continue;
        const std::string named = text.lines[line].substr(0, text.lines[line].find(": "));
        EXPECT_NE(std::find(pcs.begin(), pcs.end(), named), pcs.end()) << text.lines[line];
    }
    EXPECT_EQ(text.lines.back(), "1 of 3 PCS done");
    for (const std::string& notReady : silent)
        EXPECT_NE(text.errorText.find(notReady + ": not ready for an update"), std::string::npos)
            << text.errorText;
}

} // namespace
