// kestrel-cli update of a site on a PC with two adapters: a PCS that answers the right model
// only to the second one has the update server listen there too, and the PCS found behind the
// first keep their connections, their update and their line of the service record.
#include "CliFixture.h"
#include "HeldUpdatePort.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "journal/JournalLine.h"

#include <fstream>
#include <optional>

namespace {

class CliAdapters : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        m_secondAdapter = UniqueLoopbackAddress(6);
        ::setenv("KESTREL_LOCAL_ADDRESSES", (m_localAddress + "," + m_secondAdapter).c_str(), 1);
    }

    // Each firmware record's PCS and the local address it names.
    std::map<std::string, std::string> FirmwareRecordLocals() const {
        std::map<std::string, std::string> locals;
        std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
        for (std::string line; std::getline(file, line);) {
            const ParsedJournalLine parsed = ParseJournalLine(line);
            EXPECT_TRUE(parsed.record) << parsed.damage;
            if (parsed.record && parsed.record->job == JournalJob::Firmware)
                locals[parsed.record->pcsAddress] = parsed.record->localAddress;
        }
        return locals;
    }

    std::string m_secondAdapter;
};

TEST_F(CliAdapters, APcsBehindTheSecondAdapterLeavesTheFirstOneItsUpdate) {
    const std::string first = UniqueLoopbackAddress(30);
    const std::string behindSecond = UniqueLoopbackAddress(31);
    const std::size_t size = 256 * 1024 + 9;
    const struct {
        const char* name;
        bool secondPortTaken;
        std::map<std::string, std::string> outcomes; // the PCS's outcome and exit, by PCS
        std::map<std::string, std::string> recordLocals;
        int status;
        const char* done;
    } cases[] = {
        {"the second adapter's port is free",
         false,
         {{first, "updated 0"}, {behindSecond, "updated 0"}},
         {{first, m_localAddress}, {behindSecond, m_secondAdapter}},
         0,
         "2"},
        // The server cannot listen there: that PCS fails, with its record, the first one does
        // not.
        {"the second adapter's port is taken",
         true,
         {{first, "updated 0"}, {behindSecond, "no access 1"}},
         {{first, m_localAddress}, {behindSecond, m_secondAdapter}},
         1,
         "1"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::filesystem::remove(m_folder / "state" / "Kestrel" / "journal.jsonl");
        std::optional<HeldUpdatePort> held;
        if (each.secondPortTaken) {
            ASSERT_TRUE(held.emplace(m_secondAdapter).Held());
        }
        const SimulatedSite site =
            StartSimulatedSite(2, 30, kAccessCode,
                               {"--for", behindSecond, "--identity", "XYZ999", "--for",
                                behindSecond, "--identity-for", m_secondAdapter + "=MVQ417"});
        const std::filesystem::path firmware = MakeFirmware(size);
        const CliRun run = RunCli({"--json", "update", first, behindSecond, firmware.string()},
                                  kAccessCode + "\n");
        EXPECT_EQ(run.status, each.status) << run.errorText;
        std::map<std::string, std::string> outcomes;
        for (const auto& outcome : Named(run.lines, "outcome"))
            outcomes[outcome.at("pcs")] += outcome.at("outcome") + " " + outcome.at("exit");
        EXPECT_EQ(outcomes, each.outcomes);
        const auto summary = Named(run.lines, "summary");
        ASSERT_EQ(summary.size(), 1u);
        EXPECT_EQ(summary[0].at("done"), each.done);
        EXPECT_EQ(FirmwareRecordLocals(), each.recordLocals);
        const std::optional<PcsSimEvent> received = WaitForWholeFile(*site.sim, first, size);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->Get("sha256"), Sha256Of(firmware));
    }
}

} // namespace
