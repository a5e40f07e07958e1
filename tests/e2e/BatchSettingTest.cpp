// Batch setting through the main window against a simulated PCS on loopback.
#include "BatchSettingFixture.h"

#include "journal/JournalLine.h"
#include "res/JournalWords.h"
#include "res/Messages.h"

#include <QCryptographicHash>
#include <fstream>
#include <future>
#include <optional>

using namespace std::chrono_literals;

namespace {

using BatchSetting = BatchSettingFixture;
using Clock = std::chrono::steady_clock;

constexpr auto kPauseAfterWrite = 100ms;
// The test sees an event a little after the simulator printed it; a delay on one event and not
// the next shortens the gap it measures.
constexpr auto kObservationSlack = 50ms;
constexpr auto kWatchLimit = 10s;

// When this test sees each of the first `count` register writes, in order.
std::future<std::vector<Clock::time_point>> WatchWrites(PcsSimProcess& pcs, std::size_t count) {
    return std::async(std::launch::async, [&pcs, count] {
        std::vector<Clock::time_point> seen;
        const Clock::time_point deadline = Clock::now() + kWatchLimit;
        while (seen.size() < count && Clock::now() < deadline) {
            std::size_t writesPassed = 0;
            const auto nextWrite = [&](const PcsSimEvent& event) {
                return event.Get("event") == "register_written" && writesPassed++ == seen.size();
            };
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (!pcs.WaitForEvent(nextWrite, left))
                break;
            seen.push_back(Clock::now());
        }
        return seen;
    });
}

TEST_F(BatchSetting, EveryPairLandsInTheRegistersInFileOrder) {
    StartPcs();
    WriteList("4096\n1500\n4097\n65535\n4096\n42\n4098\n7\n");
    Connect();
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING")) << ::testing::PrintToString(BoxTexts());
    RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().icon, MessageBoxIcon::Warning);
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs),
              (std::vector<WrittenRegister>{{4096, 1500}, {4097, 65535}, {4096, 42}, {4098, 7}}));
    const std::map<int, int> registers = RegisterValuesOf(*m_pcs);
    const std::map<int, int> expected{{4096, 42}, {4097, 65535}, {4098, 7}, {4099, 0}};
    for (const auto& [address, value] : expected)
        EXPECT_EQ(registers.count(address) ? registers.at(address) : -1, value) << address;
}

TEST_F(BatchSetting, ARunLeavesItsRecordWithTheListsDigest) {
    StartPcs();
    const std::string list = "4096\n1500\n4097\n7\n";
    WriteList(list);
    Connect();
    // The run writes over the link it has, to the PCS the field shows: the record names it.
    RunBatch();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    const ParsedJournalLine parsed = ParseJournalLine(line);
    ASSERT_TRUE(parsed.record) << parsed.damage;
    EXPECT_EQ(parsed.record->frontEnd, "kestrel");
    EXPECT_EQ(parsed.record->job, JournalJob::Batch);
    EXPECT_EQ(parsed.record->pcsAddress, m_pcsAddress);
    EXPECT_EQ(parsed.record->fileName, "default.ini");
    EXPECT_EQ(parsed.record->fileSha256,
              QCryptographicHash::hash(QByteArray::fromStdString(list), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString());
    EXPECT_EQ(parsed.record->pairsWritten, 2);
    EXPECT_EQ(parsed.record->pairsInFile, 2);
    EXPECT_EQ(parsed.record->outcome, "done");
    EXPECT_EQ(parsed.record->message, Messages::BatchComplete);
    EXPECT_FALSE(std::getline(file, line)) << line;
}

// Closing the window stops a run part way; its record keeps what the PCS had confirmed: all it
// wrote, or all but the one whose reply was still on its way.
TEST_F(BatchSetting, ClosingTheWindowDuringARunRecordsThePairsWrittenAsStopped) {
    constexpr int kPairs = 200; // 20 s of pauses: the close comes long before the end
    StartPcs();
    std::string list;
    for (int pair = 0; pair < kPairs; ++pair)
        list += std::to_string(4096 + pair) + "\n" + std::to_string(pair) + "\n";
    WriteList(list);
    Connect();
    Click("IDC_BATCH_SETTING");
    ASSERT_TRUE(WaitUntil([&] { return m_pcs->EventsNamed("register_written").size() >= 2; }, 20s));
    Window()->close();
    ASSERT_TRUE(WaitUntil([&] { return !Window()->isVisible(); }, 5s));
    m_pcs->Stop();
    const auto written = static_cast<std::int64_t>(WritesSeenBy(*m_pcs).size());
    std::ifstream file(m_folder / "state" / "Kestrel" / "journal.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    const ParsedJournalLine parsed = ParseJournalLine(line);
    ASSERT_TRUE(parsed.record) << parsed.damage;
    EXPECT_EQ(parsed.record->job, JournalJob::Batch);
    EXPECT_EQ(parsed.record->pcsAddress, m_pcsAddress);
    EXPECT_EQ(parsed.record->outcome, "stopped");
    EXPECT_EQ(parsed.record->message, JournalWord::BatchStoppedText);
    EXPECT_EQ(parsed.record->pairsInFile, kPairs);
    EXPECT_LT(written, kPairs);
    EXPECT_GE(parsed.record->pairsWritten, written - 1);
    EXPECT_LE(parsed.record->pairsWritten, written);
    EXPECT_FALSE(std::getline(file, line)) << line;
}

TEST_F(BatchSetting, PausesAfterEveryConfirmedWriteTheLastOneToo) {
    StartPcs();
    WriteList("4096\n1\n4097\n2\n4098\n3\n");
    const std::size_t pairs = 3;
    Connect();
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING")) << ::testing::PrintToString(BoxTexts());
    Clock::time_point boxShown{};
    m_onBox = [&boxShown](const MessageBoxRecord&) {
        boxShown = Clock::now();
    };
    std::future<std::vector<Clock::time_point>> watched = WatchWrites(*m_pcs, pairs);
    const std::chrono::milliseconds runTime = RunBatch();
    const std::vector<Clock::time_point> writesSeen = watched.get();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchComplete});
    EXPECT_GE(runTime, pairs * kPauseAfterWrite);
    ASSERT_EQ(writesSeen.size(), pairs);
    for (std::size_t index = 1; index < pairs; ++index)
        EXPECT_GE(writesSeen[index] - writesSeen[index - 1], kPauseAfterWrite - kObservationSlack)
            << "between writes " << index << " and " << index + 1;
    EXPECT_GE(boxShown - writesSeen.back(), kPauseAfterWrite - kObservationSlack)
        << "between the last write and the box";
}

TEST_F(BatchSetting, SilentPcsFailsOnceTheReplyWaitRunsOut) {
    StartPcs({"--fault", "silent"});
    WriteList("4096\n1\n4097\n2\n");
    Connect();
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING")) << ::testing::PrintToString(BoxTexts());
    const std::chrono::milliseconds runTime = RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Messages::BatchFailed});
    EXPECT_GE(runTime, 2900ms);
    EXPECT_LT(runTime, 10s);
    m_pcs->Stop();
    EXPECT_EQ(RequestsSeenBy(*m_pcs), 1u);
}

// One run: the list (none: no file), how the PCS behaves, the one box the run ends with,
// the writes the PCS confirmed and how many requests reached it.
struct BatchCase {
    std::string name;
    std::optional<std::string> list;
    std::vector<std::string> pcsOptions;
    std::string box;
    std::vector<WrittenRegister> written;
    std::size_t requests;
};

void PrintTo(const BatchCase& batchCase, std::ostream* out) {
    *out << batchCase.name;
}

std::string Composed(const std::string& addressLine, const char* reason) {
    return addressLine + reason;
}

std::string NotANumberIn(int line) {
    return Messages::NotANumberInLine + std::to_string(line);
}

class BatchOutcome : public BatchSettingFixture, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchOutcome, EndsWithOneWarningAfterThePairsWrittenBeforeIt) {
    const BatchCase& batchCase = GetParam();
    StartPcs(batchCase.pcsOptions);
    if (batchCase.list)
        WriteList(*batchCase.list);
    Connect();
    ASSERT_TRUE(IsEnabled("IDC_BATCH_SETTING")) << ::testing::PrintToString(BoxTexts());
    RunBatch();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{batchCase.box});
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.back().icon, MessageBoxIcon::Warning);
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs), batchCase.written);
    EXPECT_EQ(RequestsSeenBy(*m_pcs), batchCase.requests);
}

// clang-format off
const BatchCase kBatchCases[] = {
    // How the list is read.
    {"EmptyList", "", {}, Messages::BatchComplete, {}, 0},
    {"MissingList", std::nullopt, {}, Messages::NoRegisterList, {}, 0},
    {"UnpairedLastLine", "4096\n1\n4097\n", {}, Messages::BatchComplete, {{4096, 1}}, 1},
    {"BlankLinesAfterTheLastPair", "4096\n1\n\n \t\n\r\n\n", {},
     Messages::BatchComplete, {{4096, 1}}, 1},
    {"LeadingNumberOfEachLine", "4096 ; rated power\n +12ab\n\t\v\f4097\n0034 kW\n", {},
     Messages::BatchComplete, {{4096, 12}, {4097, 34}}, 2},
    {"ByteOrderMark", "\xEF\xBB\xBF" "4096\n9\n", {}, Messages::BatchComplete, {{4096, 9}}, 1},
    {"CrLfLines", "4096\r\n1\r\n4097\r\n2\r\n", {},
     Messages::BatchComplete, {{4096, 1}, {4097, 2}}, 2},
    // What the PCS answers.
    {"PcsHasNoSuchRegister", "4096\n1\n4097\n2\n4098\n3\n",
     {"--register", "4096:0:100", "--register", "4098:0:100"},
     Composed("4097", Messages::WrongRegister), {{4096, 1}}, 2},
    {"CrLfRefusedAddress", "4096\r\n1\r\n4400\r\n2\r\n4097\r\n3\r\n", {},
     Composed("4400", Messages::WrongRegister), {{4096, 1}}, 2},
    {"LeadingBlanksOfARefusedAddress", "4096\n1\n \t4400\n2\n4097\n3\n", {},
     Composed(" \t4400", Messages::WrongRegister), {{4096, 1}}, 2},
    {"PcsRefusesTheValue", "4096\n1\n4097\n101\n4098\n3\n",
     {"--register", "4096:0:100", "--register", "4097:0:100", "--register", "4098:0:100"},
     Composed("4097", Messages::DataRange), {{4096, 1}}, 2},
    {"PcsNotInRemoteMode", "4096\n1\n4097\n2\n", {"--remote", "off"}, Messages::NotRemote, {}, 1},
    {"WrongEcho", "4096\n1\n4097\n2\n", {"--fault", "wrong-echo"}, Messages::BatchFailed, {}, 1},
    {"PcsClosesTheLink", "4096\n1\n4097\n2\n", {"--fault", "close-on-request"},
     Messages::BatchFailed, {}, 1},
    // Numbers a register cannot hold are never sent: 69632 and 65536 would wrap to 4096 and 0.
    // The whole list is checked first, so a bad line anywhere writes nothing at all.
    {"AddressAboveSixteenBits", "4096\n1\n69632\n5\n4097\n3\n", {},
     Composed("69632", Messages::WrongRegister), {}, 0},
    {"AddressJustAboveSixteenBits", "4096\n1\n65536\n5\n", {},
     Composed("65536", Messages::WrongRegister), {}, 0},
    {"NegativeAddress", "4096\n1\n-1\n5\n", {},
     Composed("-1", Messages::WrongRegister), {}, 0},
    {"LeadingBlanksOfAnAddressOutOfRange", "\t 70000\n1\n", {},
     Composed("\t 70000", Messages::WrongRegister), {}, 0},
    {"ValueAboveSixteenBits", "4096\n1\n4097\n65536\n4098\n3\n", {},
     Composed("4097", Messages::DataRange), {}, 0},
    {"NegativeValue", "4096\n1\n4097\n-1\n", {},
     Composed("4097", Messages::DataRange), {}, 0},
    // A line without a number where a pair is about to be written.
    {"HexadecimalAddress", "4096\n1\n0x1000\n5\n", {}, NotANumberIn(3), {}, 0},
    {"BlankValueLine", "4096\n1\n4097\n\n4098\n2\n", {}, NotANumberIn(4), {}, 0},
    {"TextForAValue", "4096\n1\n4097\nrated power\n", {}, NotANumberIn(4), {}, 0},
    {"BlankLineBetweenPairs", "4096\n1\n\n4097\n2\n", {}, NotANumberIn(3), {}, 0},
    {"BlankPairBeforeThePairs", "\n\n4096\n1\n", {}, NotANumberIn(1), {}, 0},
    // A file without a single line end holds no pair; one line with its end is an unpaired one.
    {"OneLineWithoutALineEnd", "4096 1500", {}, NotANumberIn(2), {}, 0},
    {"OneLineWithItsLineEnd", "4096\n", {}, Messages::BatchComplete, {}, 0},
    // A comment in GBK after the number is shown as its characters.
    {"GbkTextInARefusedAddressLine", "4096\n1\n4400 \xB6\xEE\xB6\xA8\n2\n", {},
     Composed("4400 额定", Messages::WrongRegister), {{4096, 1}}, 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(BatchLists, BatchOutcome, ::testing::ValuesIn(kBatchCases),
                         [](const ::testing::TestParamInfo<BatchCase>& info) {
                             return info.param.name;
                         });

} // namespace
