/*
 * Runs one pcs-sim process that plays several PCS, each on its own loopback address, and checks
 * that they stay independent. Identity, faults, registers and firmware counts given to one must
 * not show up in another. The fixture starts a site of three, IdentityOf asks one of them over
 * Modbus, and PcsEvent builds the filter that picks one PCS's events out of the shared log. Two
 * tests go past the fixture's site, to sixty-four PCS and to a single one.
 */
#include "GeneratedAccessCode.h"
#include "HexBytes.h"
#include "HexText.h"
#include "LoopbackConnection.h"
#include "LoopbackListener.h"
#include "PcsSimProcess.h"
#include "SimEventMatch.h"
#include "UniqueLoopbackAddress.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

constexpr int MODBUS_PORT = 502;
constexpr int UPDATE_PORT = 6000;
const std::string IDENTITY_READ = "000000000006010300110008";
const std::string MVQ417_HEX = "4d5651343137";
const std::string BMS001_HEX = "424d53303031";

// An event of one PCS of the site, by name and one more field.
std::function<bool(const PcsSimEvent&)> PcsEvent(const std::string& pcs, const std::string& name,
                                                 const std::string& key = "event",
                                                 const std::string& value = {}) {
    // Captures copies, because the returned filter outlives the references passed in.
    return [=](const PcsSimEvent& event) {
        return event.Get("pcs") == pcs && event.Get("event") == name &&
               (value.empty() || event.Get(key) == value);
    };
}

class PcsSimSiteTest : public ::testing::Test {
protected:
    // A site of three PCS on pcs[0..2], given as a range.
    void StartSite(std::vector<std::string> options) {
        // The range names only its ends, so pcs[1] is served only if it lies between pcs[0] and
        // pcs[2].
        sim = std::make_unique<PcsSimProcess>(
            SimArguments(pcs[0] + '-' + pcs[2], std::move(options)));
    }

    // The six identity bytes the PCS at `address` answers, in hex.
    std::string IdentityOf(const std::string& address) {
        LoopbackConnection connection = LoopbackConnection::Open(address, MODBUS_PORT, tool);
        connection.Send(HexBytes(IDENTITY_READ));
        // Skips the 9 bytes before the register data, 18 hex digits, and keeps the next 6 bytes.
        return ToHex(connection.Receive(25, EVENT_TIMEOUT)).substr(18, 12);
    }

    const std::vector<std::string> pcs = {UniqueLoopbackAddress(0), UniqueLoopbackAddress(1),
                                          UniqueLoopbackAddress(2)};
    // Index 10 keeps the tool's address apart from those of the three PCS.
    const std::string tool = UniqueLoopbackAddress(10);
    std::unique_ptr<PcsSimProcess> sim;
};

TEST_F(PcsSimSiteTest, EveryPcsListensOnItsOwnAddressAndNamesItselfInItsEvents) {
    StartSite({});
    for (const std::string& address : pcs) {
        const auto listening = sim->WaitForEvent(PcsEvent(address, "listening"), EVENT_TIMEOUT);
        ASSERT_TRUE(listening) << address;
        EXPECT_EQ(listening->Get("address"), address);
        EXPECT_EQ(listening->Get("port"), std::to_string(MODBUS_PORT));
        EXPECT_EQ(IdentityOf(address), MVQ417_HEX);
        EXPECT_TRUE(sim->WaitForEvent(PcsEvent(address, "reply"), EVENT_TIMEOUT)) << address;
    }
    // Goes over all events logged so far, so one without its PCS fails whatever its name.
    for (const PcsSimEvent& event : sim->Events()) {
        EXPECT_NE(event.Get("pcs"), "") << event.line;
    }
}

// --for directs the option after it to pcs[1]. Asking the neighbours on both sides shows that it
// spreads neither way.
TEST_F(PcsSimSiteTest, ForGivesAnIdentityToOnePcsOnly) {
    StartSite({"--for", pcs[1], "--identity", "BMS001"});
    EXPECT_EQ(IdentityOf(pcs[0]), MVQ417_HEX);
    EXPECT_EQ(IdentityOf(pcs[1]), BMS001_HEX);
    EXPECT_EQ(IdentityOf(pcs[2]), MVQ417_HEX);
}

TEST_F(PcsSimSiteTest, AFaultForOnePcsLeavesTheOthersAnswering) {
    StartSite({"--for", pcs[1], "--fault", "silent"});
    LoopbackConnection silent = LoopbackConnection::Open(pcs[1], MODBUS_PORT, tool);
    silent.Send(HexBytes(IDENTITY_READ));
    // Makes sure the silent PCS has received its request before the others are asked. Otherwise
    // its missing reply could just mean that the request was still on its way.
    ASSERT_TRUE(sim->WaitForEvent(PcsEvent(pcs[1], "request"), EVENT_TIMEOUT));

    EXPECT_EQ(IdentityOf(pcs[0]), MVQ417_HEX);
    EXPECT_EQ(IdentityOf(pcs[2]), MVQ417_HEX);
    // A zero wait is enough here, since two full exchanges with the other PCS have passed in the
    // meantime.
    EXPECT_TRUE(silent.ReceiveOnce(std::chrono::milliseconds(0)).empty());
    EXPECT_FALSE(sim->WaitForEvent(PcsEvent(pcs[1], "reply"), std::chrono::milliseconds(0)));
}

// Writes 0x05dc (1500) to register 4096 of pcs[2] and compares the dumps of all three, so a shared
// map would show 1500 in the others too.
TEST_F(PcsSimSiteTest, RegistersBelongToTheirPcs) {
    StartSite({"--dump-registers"});
    LoopbackConnection connection = LoopbackConnection::Open(pcs[2], MODBUS_PORT, tool);
    connection.Send(HexBytes("0000000000060106100005dc"));
    ASSERT_EQ(ToHex(connection.Receive(12, EVENT_TIMEOUT)), "0000000000060106100005dc");
    sim->Stop();

    // The maps begin with register 4096.
    std::map<std::string, std::string> first;
    for (const PcsSimEvent& dump : sim->EventsNamed("registers")) {
        const std::string map = dump.Get("map");
        // Keeps the text before the first comma, such as {"4096":1500, so the rest of the map does
        // not have to be spelled out.
        first[dump.Get("pcs")] = map.substr(0, map.find(','));
    }
    EXPECT_EQ(first, (std::map<std::string, std::string>{{pcs[0], R"({"4096":0)"},
                                                         {pcs[1], R"({"4096":0)"},
                                                         {pcs[2], R"({"4096":1500)"}}));
}

// Two PCS get firmware of different sizes through the same update server. Both count it as
// connection 1, which a counter shared by the site would not give for the second.
TEST_F(PcsSimSiteTest, EachPcsConnectsBackFromItsOwnAddressAndCountsItsOwnFirmware) {
    const std::string code = GeneratedAccessCode();
    const std::string updateServerAddress = UniqueLoopbackAddress(20);
    LoopbackListener updateServer(updateServerAddress, UPDATE_PORT);
    StartSite({"--access-code", code});
    std::map<std::string, std::size_t> sizes = {{pcs[0], 1000}, {pcs[2], 3000}};
    for (const auto& [address, size] : sizes) {
        LoopbackConnection connection = LoopbackConnection::Open(address, MODBUS_PORT, tool);
        connection.Send(code + updateServerAddress);
        ASSERT_TRUE(
            sim->WaitForEvent(PcsEvent(address, "access", "accepted", "true"), EVENT_TIMEOUT));
        auto firmware = updateServer.Accept(EVENT_TIMEOUT);
        ASSERT_TRUE(firmware) << address;
        // The connection back must come from the address the code was sent to, which is how the
        // update server can tell the PCS apart.
        EXPECT_EQ(firmware->PeerAddress(), address);
        firmware->Send(std::vector<std::uint8_t>(size, 0x5a));
        // The firmware connection is still open here, so the count is logged without waiting for
        // its end.
        const auto count = sim->WaitForEvent(PcsEvent(address, "firmware"), EVENT_TIMEOUT);
        ASSERT_TRUE(count) << address;
        EXPECT_EQ(count->Get("bytes"), std::to_string(size));
        EXPECT_EQ(count->Get("connection"), "1");
    }
    // pcs[1] was sent no code, so it must not have connected at all.
    EXPECT_FALSE(
        sim->WaitForEvent(PcsEvent(pcs[1], "firmware_connected"), std::chrono::milliseconds(0)));
}

TEST_F(PcsSimSiteTest, ASiteOfSixtyFourPcsListensOnEveryAddress) {
    const std::string last = UniqueLoopbackAddress(63);
    sim = std::make_unique<PcsSimProcess>(SimArguments(pcs[0] + '-' + last, {}));
    // Waiting for the last address first lets the count below be taken at once, provided the PCS
    // report in address order. Indexes 0 to 63 make 64 addresses.
    ASSERT_TRUE(sim->WaitForEvent(PcsEvent(last, "listening"), EVENT_TIMEOUT));
    EXPECT_EQ(sim->EventsNamed("listening").size(), 64U);
    EXPECT_EQ(IdentityOf(last), MVQ417_HEX);
}

// A single address is no site, yet its events must carry the "pcs" field too, so that readers of
// the log need no special case.
TEST(PcsSimOnePcsTest, AnEventOfTheOnlyPcsNamesItToo) {
    const std::string address = UniqueLoopbackAddress(30);
    PcsSimProcess sim(SimArguments(address, {}));
    const auto listening = sim.WaitForEvent("listening", EVENT_TIMEOUT);
    ASSERT_TRUE(listening);
    EXPECT_EQ(listening->Get("pcs"), address);
}

} // namespace
