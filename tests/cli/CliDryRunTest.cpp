// write --dry-run: the list checked, each PCS reached, the pairs shown, nothing written.
#include "CliFixture.h"
#include "UniqueLoopbackAddress.h"

using namespace std::chrono_literals;

namespace {

using CliDryRun = CliFixture;

// The simulator's register dump comes after everything it received, so no request before it
// means none was sent.
TEST_F(CliDryRun, ShowsThePairsAndWritesNothing) {
    StartPcs();
    const std::string list = WriteFile("list.ini", "4096\n1500\n4097\n7\n");
    const CliRun run = RunCli({"write", "--dry-run", m_pcsAddress, list});
    EXPECT_EQ(run.status, 0) << run.errorText;
    EXPECT_EQ(run.lines, (std::vector<std::string>{m_pcsAddress + ": would write 4096 = 1500",
                                                   m_pcsAddress + ": would write 4097 = 7",
                                                   m_pcsAddress + ": dry run: nothing written"}));
    const std::string registers = StopAndReadRegisters();
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 1u);
    EXPECT_TRUE(m_pcs->EventsNamed("request").empty());
    EXPECT_NE(registers.find("\"4096\":0"), std::string::npos) << registers;
}

struct DryRunCase {
    const char* name;
    std::vector<std::string> options; // before the addresses
    std::string list;
    int status;
    std::size_t pairsShown;
};

// Exit statuses as a write's: a PCS out of reach fails, a bad list is a usage error before any
// connection, and standard input serves as well as a file.
TEST_F(CliDryRun, EndsAsAWriteWould) {
    StartPcs();
    const std::string absent = UniqueLoopbackAddress(3);
    const DryRunCase cases[] = {
        {"one out of reach", {}, "4096\n1\n", 1, 1},
        {"bad list", {}, "4096\n1\nabc\n2\n", 2, 0},
        {"quiet keeps the pairs", {"-q"}, "4096\n1\n4097\n2\n", 1, 2},
    };
    for (const DryRunCase& dryRun : cases) {
        SCOPED_TRACE(dryRun.name);
        std::vector<std::string> words = dryRun.options;
        words.insert(words.end(), {"--json", "write", "--dry-run", absent, m_pcsAddress, "-"});
        const CliRun run = RunCli(words, dryRun.list);
        EXPECT_EQ(run.status, dryRun.status) << run.errorText;
        const auto shown = Named(run.lines, "would_write");
        EXPECT_EQ(shown.size(), dryRun.pairsShown);
        for (const auto& pair : shown)
            EXPECT_EQ(pair.at("pcs"), m_pcsAddress);
        if (dryRun.status == 1) {
            EXPECT_EQ(Named(run.lines, "connect_failed").at(0).at("pcs"), absent);
            EXPECT_EQ(Named(run.lines, "summary").at(0).at("exit"), "1");
        }
    }
    StopAndReadRegisters();
    EXPECT_EQ(m_pcs->EventsNamed("connection").size(), 2u);
    EXPECT_TRUE(m_pcs->EventsNamed("request").empty());
}

} // namespace
