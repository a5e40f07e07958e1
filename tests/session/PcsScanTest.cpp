// The PCS scan against simulated PCS on loopback addresses of this process: what it finds,
// how it reports silent addresses, its stop, and how many connections it keeps open at once.
#include "session/PcsScan.h"
#include "GeneratedAccessCode.h"
#include "HeldConnections.h"
#include "PlainConnection.h"
#include "RunEventLoop.h"
#include "SimulatedSite.h"
#include "UniqueLoopbackAddress.h"
#include "frames/ModbusConstants.h"
#include "frames/ModbusFrames.h"

#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <map>

using namespace std::chrono_literals;

namespace {

// The scan takes and reports addresses as numbers in network order, just as in_addr holds them;
// Dotted is the way back.
std::uint32_t NetworkOrder(const std::string& address) {
    in_addr parsed{};
    ::inet_pton(AF_INET, address.c_str(), &parsed);
    return parsed.s_addr;
}

std::string Dotted(std::uint32_t networkOrder) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{networkOrder};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// Two lower-case digits for each byte, high half first, so 0x0A becomes "0a" and the text can be
// compared with the simulator's.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += {kDigits[byte >> 4], kDigits[byte & 0x0F]};
    return text;
}

// The second argument is a count, not a last slot: Slots(8, 9) gives slots 8 to 16.
std::vector<std::uint32_t> Slots(int first, int count) {
    std::vector<std::uint32_t> addresses;
    for (int slot = first; slot < first + count; ++slot)
        addresses.push_back(NetworkOrder(UniqueLoopbackAddress(slot)));
    return addresses;
}

// The fixture is the scan's own listener and records each call for the tests to check after the
// event loop has run. The map keeps one answer for each address while m_answerCount counts every
// call, so an address reported twice shows up in the count.
class PcsScanTest : public testing::Test, private PcsScanListener {
protected:
    bool ScanToEnd(std::vector<std::uint32_t> addresses) {
        m_scan.Start(std::move(addresses));
        // The scan works on the event loop, so the result is false if it has not finished within
        // the minute.
        return RunEventLoopUntil([this] { return m_finished.size() == 1; }, 60s);
    }

    PcsScan m_scan{*this};
    std::map<std::string, PcsScanAnswer> m_answers;
    std::size_t m_answerCount = 0;
    std::vector<std::pair<std::size_t, std::size_t>> m_progress;
    std::vector<bool> m_finished;
    bool m_stopAtFirstAnswer = false;

private:
    void OnPcsAnswered(const PcsScanAnswer& answer) override {
        ++m_answerCount;
        m_answers[Dotted(answer.pcs)] = answer;
        // This stops the scan from inside its own callback, while it is still reporting the
        // answer.
        if (m_stopAtFirstAnswer)
            m_scan.Stop();
    }
    void OnScanProgress(std::size_t done, std::size_t total) override {
        m_progress.emplace_back(done, total);
    }
    void OnScanFinished(bool stopped) override { m_finished.push_back(stopped); }
};

// The nine addresses take in five simulated PCS, at slots 10 to 14, and two on either side where
// nothing listens, which refuse. Slot 12 gives another identity and slot 13 never replies, so one
// scan meets all four kinds of answer.
TEST_F(PcsScanTest, TellsEachAddressApartWithTheOnlyRequestTheIdentityRead) {
    SimulatedSite site =
        StartSimulatedSite(5, 10, GeneratedAccessCode(),
                           {"--for", UniqueLoopbackAddress(12), "--identity", "ZX900", "--for",
                            UniqueLoopbackAddress(13), "--fault", "silent"});
    ASSERT_TRUE(ScanToEnd(Slots(8, 9)));

    const std::map<int, ScanAnswer> expected = {
        {8, ScanAnswer::Refused},     {9, ScanAnswer::Refused},     {10, ScanAnswer::RightModel},
        {11, ScanAnswer::RightModel}, {12, ScanAnswer::OtherModel}, {13, ScanAnswer::NoAnswer},
        {14, ScanAnswer::RightModel}, {15, ScanAnswer::Refused},    {16, ScanAnswer::Refused}};
    // Nine calls for nine addresses: none is left out or reported twice.
    EXPECT_EQ(m_answerCount, expected.size());
    for (const auto& [slot, answer] : expected)
        EXPECT_EQ(m_answers[UniqueLoopbackAddress(slot)].answer, answer) << slot;
    EXPECT_EQ(m_answers[UniqueLoopbackAddress(10)].model, PCS_MODEL_IDENTITY);
    EXPECT_EQ(m_answers[UniqueLoopbackAddress(12)].model, "ZX900");
    EXPECT_EQ(m_answers[UniqueLoopbackAddress(13)].model, "");
    // The silent PCS is given up on after the reply wait, not before.
    EXPECT_GE(m_answers[UniqueLoopbackAddress(13)].answerTime, PcsScan::kLimits.reply);
    EXPECT_EQ(m_progress.back(), std::make_pair(expected.size(), expected.size()));
    // One finish, and false because the scan ran to its end without being stopped.
    EXPECT_EQ(m_finished, std::vector<bool>{false});

    site.sim->Stop();
    const auto requests = site.sim->EventsNamed("request");
    // Five requests for five simulated PCS: the silent one is sent its request too, and the
    // refusing addresses add none.
    EXPECT_EQ(requests.size(), 5u);
    for (const PcsSimEvent& request : requests)
        EXPECT_EQ(request.Get("hex"), Hex(BuildIdentityRequest()));
}

TEST_F(PcsScanTest, StoppedScanReportsOnceAndConnectsNoMore) {
    SimulatedSite site = StartSimulatedSite(1, 10, GeneratedAccessCode());
    // The refused first address answers before the pace lets a second connection start.
    std::vector<std::uint32_t> addresses = Slots(9, 1);
    // The same listening address fifty times gives a scan that failed to stop plenty left to
    // connect to.
    addresses.insert(addresses.end(), 50, NetworkOrder(site.addresses[0]));
    m_stopAtFirstAnswer = true;
    m_scan.Start(addresses);
    ASSERT_TRUE(RunEventLoopUntil([this] { return !m_finished.empty(); }, 10s));

    // Every pace the scan had in hand comes before this timer; a marker connection then comes
    // after any connection the scan could still have made.
    bool paced = false;
    // singleShot takes milliseconds. Multiplying before the whole-number division keeps small
    // counts from becoming 0: a count of 500 gives 20 * 500 / 1000 = 10.
    QTimer::singleShot(20 * PcsScan::kBetweenConnections.count() / 1000, [&] { paced = true; });
    ASSERT_TRUE(RunEventLoopUntil([&] { return paced; }, 10s));
    // A source address of its own lets the simulator's events tell the marker from the scan's
    // connections.
    const std::string marker = UniqueLoopbackAddress(30);
    PlainConnection connection(marker, site.addresses[0], 502, 5s);
    ASSERT_TRUE(connection.Connected());
    // Connecting can succeed before the simulator has recorded it, so the count below has to wait
    // for the marker's event.
    ASSERT_TRUE(site.sim->WaitForEvent(
        [&](const PcsSimEvent& event) {
            return event.Get("event") == "connection" && event.Get("peer") == marker;
        },
        10s));

    // The one connection is the marker's, so the scan itself never reached the site.
    EXPECT_EQ(site.sim->EventsNamed("connection").size(), 1u);
    EXPECT_EQ(m_answerCount, 1u);
    // Compared only after the extra waiting, so a second finish report would show as another
    // element.
    EXPECT_EQ(m_finished, std::vector<bool>{true});
    EXPECT_FALSE(m_scan.Busy());
}

// Forty silent addresses are eight more than the limit, so the last eight can start only when
// earlier connections are given up.
TEST_F(PcsScanTest, KeepsAtMost32ConnectionsOpen) {
    std::vector<std::string> addresses;
    for (int slot = 100; slot < 140; ++slot)
        addresses.push_back(UniqueLoopbackAddress(slot));
    HeldConnections held(addresses);
    ASSERT_TRUE(ScanToEnd(Slots(100, 40)));

    EXPECT_EQ(held.Accepted(), 40u);
    // Equality also catches a scan that keeps fewer connections open than it may.
    EXPECT_EQ(held.MostOpen(), PcsScan::kAtOnce);
    EXPECT_EQ(m_answers.size(), 40u);
    for (const auto& [pcs, answer] : m_answers)
        EXPECT_EQ(answer.answer, ScanAnswer::NoAnswer) << pcs;
}

// No event loop runs here, so the finish has to be reported from within Start itself.
TEST_F(PcsScanTest, EmptyListFinishesAtOnce) {
    m_scan.Start({});
    EXPECT_EQ(m_finished, std::vector<bool>{false});
    EXPECT_EQ(m_answerCount, 0u);
}

} // namespace
