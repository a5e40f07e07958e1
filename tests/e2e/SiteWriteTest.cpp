// The site write on its own, driven as the command line drives it: several PCS of one
// simulated site, each over its own link, recorded in the service record as they end.
#include "session/SiteWrite.h"
#include "BatchSettingFixture.h"
#include "GeneratedAccessCode.h"
#include "SimulatedSite.h"
#include "journal/JournalLine.h"

#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <fstream>
#include <set>

using namespace std::chrono_literals;

namespace {

std::uint32_t NetworkOrder(const std::string& address) {
    in_addr parsed{};
    ::inet_pton(AF_INET, address.c_str(), &parsed);
    return parsed.s_addr;
}

class SiteWriteTest : public BatchSettingFixture, private SiteWriteListener {
protected:
    void StartSite(int count, const std::vector<std::string>& options) {
        m_site = StartSimulatedSite(count, 10, GeneratedAccessCode(), options);
        for (const std::string& address : m_site.addresses)
            m_targets.push_back(NetworkOrder(address));
    }

    // Writes the list to the working folder and starts the job over it as read from there.
    void Start(const std::string& list, BatchLimits limits = {}) {
        limits.pauseAfterWrite = 0ms;
        SiteWriteListener& listener = *this;
        m_write = std::make_unique<SiteWrite>(listener, limits, m_journal);
        WriteList(list);
        m_write->Start(m_targets, LoadRegisterList("default.ini"), "default.ini", false);
    }

    bool RunToEnd() {
        return WaitUntil([this] { return m_ended.has_value(); }, 60s);
    }

    // The PCS of the site that the simulator has seen this many requests from.
    std::size_t PcsWithRequests(std::size_t count) const {
        std::map<std::string, std::size_t> seen;
        for (const PcsSimEvent& request : m_site.sim->EventsNamed("request"))
            ++seen[request.Get("pcs")];
        return std::count_if(seen.begin(), seen.end(),
                             [count](const auto& pcs) { return pcs.second >= count; });
    }

    std::vector<JournalRecord> Records() const {
        std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
        std::vector<JournalRecord> records;
        for (std::string line; std::getline(file, line);)
            records.push_back(*ParseJournalLine(line).record);
        return records;
    }

    SimulatedSite m_site;
    std::vector<std::uint32_t> m_targets;
    std::unique_ptr<SiteWrite> m_write;
    std::vector<BatchRunOutcome> m_rejected;
    std::vector<PcsWriteOutcome> m_finished;
    std::optional<std::vector<PcsWriteOutcome>> m_ended;
    std::size_t m_linksUnderWay = 0;
    std::size_t m_mostUnderWay = 0;

private:
    void OnListRejected(const BatchRunOutcome& outcome) override { m_rejected.push_back(outcome); }
    void OnLinkOpened(std::uint32_t, ConnectOutcome) override {
        m_mostUnderWay = std::max(m_mostUnderWay, ++m_linksUnderWay);
    }
    void OnWritten(std::uint32_t, const WriteReport&) override {}
    void OnPcsFinished(const PcsWriteOutcome& outcome) override {
        --m_linksUnderWay;
        m_finished.push_back(outcome);
    }
    void OnSiteWriteFinished(const std::vector<PcsWriteOutcome>& outcomes) override {
        m_ended = outcomes;
    }

    JobJournal m_journal{"test", [](const std::string&) {
                         }};
};

// The simulator's events end with its register dump: no connection before it means none made.
TEST_F(SiteWriteTest, ABadListContactsNoPcsAndLeavesNoRecord) {
    StartSite(2, {});
    Start("4096\n1\nabc\n2\n");
    ASSERT_EQ(m_rejected.size(), 1u);
    EXPECT_EQ(m_rejected[0].ending, BatchEnding::NotANumber);
    m_site.sim->Stop();
    EXPECT_TRUE(m_site.sim->EventsNamed("connection").empty());
    EXPECT_TRUE(m_finished.empty());
    EXPECT_FALSE(m_ended.has_value());
    EXPECT_TRUE(Records().empty());
}

// Every PCS answers its first write and then nothing: only PCS written side by side all
// reach their second write before the first reply limit of 60 s passes. The stop ends them
// all with a record each, and nothing is reported after it.
TEST_F(SiteWriteTest, WritesSideBySideAndAStopRecordsEachRunUnderWay) {
    StartSite(3, {"--fault", "silent", "--fault-from", "1"});
    Start("4096\n1\n4097\n2\n4098\n3\n", {60s, 60s});
    ASSERT_TRUE(WaitUntil([this] { return PcsWithRequests(2) == 3; }, 20s));
    m_write->Stop();
    bool passed = false;
    QTimer::singleShot(0, [&] { passed = true; });
    ASSERT_TRUE(WaitUntil([&] { return passed; }, 5s));
    EXPECT_TRUE(m_finished.empty());
    EXPECT_FALSE(m_ended.has_value());
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), 3u);
    std::set<std::string> recorded;
    for (const JournalRecord& record : records) {
        EXPECT_EQ(record.outcome, "stopped");
        EXPECT_EQ(record.pairsWritten, 1);
        EXPECT_EQ(record.pairsInFile, 3);
        recorded.insert(record.pcsAddress);
    }
    EXPECT_EQ(recorded, std::set<std::string>(m_site.addresses.begin(), m_site.addresses.end()));
}

// Nine PCS whose first replies come late: eight links at most are under way at once, and each
// PCS still ends once, its outcome in the order given.
TEST_F(SiteWriteTest, TakesAtMostEightPcsAtOnceAndEndsEachOnce) {
    StartSite(9, {"--fault", "late", "--fault-times", "1", "--fault-delay-ms", "500"});
    Start("4096\n1\n4097\n2\n");
    ASSERT_TRUE(RunToEnd());
    EXPECT_LE(m_mostUnderWay, SiteWrite::kSideBySide);
    EXPECT_EQ(m_finished.size(), 9u);
    ASSERT_EQ(m_ended->size(), 9u);
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        EXPECT_EQ(m_ended->at(i).pcs, m_targets[i]);
        EXPECT_TRUE(m_ended->at(i).Done());
        EXPECT_EQ(m_ended->at(i).PairsWritten(), 2);
    }
    EXPECT_EQ(Records().size(), 9u);
}

// A PCS out of reach ends with its own outcome and record; the others are written.
TEST_F(SiteWriteTest, APcsOutOfReachEndsWithAnOutcomeOfItsOwn) {
    StartSite(2, {});
    m_targets.insert(m_targets.begin() + 1, NetworkOrder(UniqueLoopbackAddress(3)));
    Start("4096\n5\n");
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(m_ended->size(), 3u);
    EXPECT_TRUE(m_ended->at(0).Done());
    EXPECT_EQ(m_ended->at(1).link, ConnectOutcome::Refused);
    EXPECT_FALSE(m_ended->at(1).run.has_value());
    EXPECT_TRUE(m_ended->at(2).Done());
    const std::vector<JournalRecord> records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const JournalRecord& r) { return r.outcome == "failed"; }),
              1);
}

} // namespace
