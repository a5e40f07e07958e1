// A batch run against libmodbus's server, read back from its register map.
#include "CliFixture.h"
#include "LibmodbusServer.h"

namespace {

using CliLibmodbus = CliFixture;

TEST_F(CliLibmodbus, BatchRunIsReadBack) {
    LibmodbusServer server(m_pcsAddress);
    // The file alternates address and value, one per line, so six lines make three pairs. 65535
    // and 0 are the two ends of what a 16-bit register holds.
    const std::string list = WriteFile("list.ini", "4096\n1500\n4200\n65535\n5000\n0\n");
    const CliRun run = RunCli({"write", m_pcsAddress, list});
    EXPECT_EQ(run.status, 0) << run.errorText;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"4096 = 1500 ok", "4200 = 65535 ok", "5000 = 0 ok",
                                        "all pairs written and confirmed"}));
    // The server's own map is asked as well, so the test doesn't rest on the program's word that
    // it confirmed the pairs.
    EXPECT_EQ(server.Register(4096), 1500);
    EXPECT_EQ(server.Register(4200), 65535);
    EXPECT_EQ(server.Register(5000), 0);
}

TEST_F(CliLibmodbus, RegisterOutsideItsMapIsRefused) {
    LibmodbusServer server(m_pcsAddress);
    const std::string list = WriteFile("list.ini", "4096\n7\n9000\n1\n");
    const CliRun run = RunCli({"write", m_pcsAddress, list});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"4096 = 7 ok", "9000 = 1 wrong register",
                                                   "9000: the PCS has no such register"}));
    // The pair before the refused one stays written: status 1 doesn't mean that nothing changed.
    EXPECT_EQ(server.Register(4096), 7);
}

} // namespace
