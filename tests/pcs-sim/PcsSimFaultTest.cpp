/*
 * Runs the simulator with one --fault option per test and checks what a client sees on the wire
 * against the events the simulator prints. The fixture starts the simulator on one loopback
 * address and connects from another, so events can be matched by the peer's address. Checks that
 * something did not happen come after an event that is printed later than it would have been, or
 * after a quiet period; without that order they could pass too early.
 */
#include "HexBytes.h"
#include "HexText.h"
#include "LoopbackConnection.h"
#include "PcsSimProcess.h"
#include "SimEventMatch.h"
#include "UniqueLoopbackAddress.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int MODBUS_PORT = 502;
const std::string IDENTITY_READ = "000000000006010300110008";
// Writes the value 1 to register 0x1000, which is 4096; it differs from the identity read so that
// the two request events can be told apart.
const std::string WRITE_REQUEST = "000000000006010610000001";

class PcsSimFaultTest : public ::testing::Test {
protected:
    LoopbackConnection StartSimAndConnect(std::vector<std::string> options) {
        // The process belongs to the fixture, so it outlives the connection that the test body
        // holds.
        sim = std::make_unique<PcsSimProcess>(SimArguments(simAddress, std::move(options)));
        return LoopbackConnection::Open(simAddress, MODBUS_PORT, toolAddress);
    }

    const std::string simAddress = UniqueLoopbackAddress(0);
    const std::string toolAddress = UniqueLoopbackAddress(1);
    std::unique_ptr<PcsSimProcess> sim;
};

TEST_F(PcsSimFaultTest, SilentReadsRequestsButNeverReplies) {
    LoopbackConnection connection = StartSimAndConnect({"--fault", "silent"});
    connection.Send(HexBytes(IDENTITY_READ));

    EXPECT_TRUE(sim->WaitForEvent(EventWith("request", "hex", IDENTITY_READ), EVENT_TIMEOUT));
    EXPECT_EQ(connection.WaitForPeerEnd(std::chrono::milliseconds(0)), PeerEnd::StillOpen);
    // A second request's event comes after anything the first one made the simulator send.
    connection.Send(HexBytes(WRITE_REQUEST));
    EXPECT_TRUE(sim->WaitForEvent(EventWith("request", "hex", WRITE_REQUEST), EVENT_TIMEOUT));
    EXPECT_TRUE(connection.ReceiveOnce(std::chrono::milliseconds(0)).empty());
    // An empty read alone could also mean that the peer has closed, and unread data would count as
    // StillOpen, so both checks are needed to show silence on an open connection.
    EXPECT_EQ(connection.WaitForPeerEnd(std::chrono::milliseconds(0)), PeerEnd::StillOpen);
    EXPECT_TRUE(sim->EventsNamed("reply").empty());
}

TEST_F(PcsSimFaultTest, CloseOnRequestClosesWithoutReplying) {
    LoopbackConnection connection = StartSimAndConnect({"--fault", "close-on-request"});
    connection.Send(HexBytes(IDENTITY_READ));

    EXPECT_EQ(connection.WaitForPeerEnd(EVENT_TIMEOUT), PeerEnd::Closed);
    EXPECT_TRUE(sim->WaitForEvent(EventWith("closed", "peer", toolAddress), EVENT_TIMEOUT));
    EXPECT_TRUE(sim->EventsNamed("reply").empty());
}

TEST_F(PcsSimFaultTest, WrongEchoAnswersAnotherValueAndStoresNothing) {
    LoopbackConnection connection =
        StartSimAndConnect({"--fault", "wrong-echo", "--dump-registers"});
    // Writes 0x05dc, or 1500, to register 4096; the faulty echo carries 0x05dd, or 1501.
    connection.Send(HexBytes("0000000000060106100005dc"));

    EXPECT_EQ(ToHex(connection.Receive(12, EVENT_TIMEOUT)), "0000000000060106100005dd");
    // The register dump is looked up only after the simulator has been stopped.
    sim->Stop();
    EXPECT_TRUE(sim->EventsNamed("register_written").empty());
    const auto dump = sim->EventsNamed("registers");
    ASSERT_EQ(dump.size(), 1U);
    // The comma ends the number, so the match needs a value of exactly 0 with another entry after
    // it.
    EXPECT_NE(dump[0].Get("map").find(R"("4096":0,)"), std::string::npos);
}

TEST_F(PcsSimFaultTest, RefuseResetsEveryConnectionBeforeReadingAnything) {
    sim = std::make_unique<PcsSimProcess>(SimArguments(simAddress, {"--fault", "refuse"}));
    // The reset may land while the connect is still being confirmed, or right after it.
    try {
        LoopbackConnection connection =
            LoopbackConnection::Open(simAddress, MODBUS_PORT, toolAddress);
        EXPECT_EQ(connection.WaitForPeerEnd(EVENT_TIMEOUT), PeerEnd::Reset);
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("reset by peer"), std::string::npos)
            << failure.what();
    }
    // Waiting for "closed" first means that a request event, had there been one, would already be
    // in the list.
    EXPECT_TRUE(sim->WaitForEvent(EventWith("closed", "peer", toolAddress), EVENT_TIMEOUT));
    EXPECT_TRUE(sim->EventsNamed("request").empty());
}

TEST_F(PcsSimFaultTest, GarbageRepliesWithTheGivenNumberOfBytes) {
    LoopbackConnection connection =
        StartSimAndConnect({"--fault", "garbage", "--garbage-size", "7"});
    connection.Send(HexBytes(IDENTITY_READ));

    // Asking for 64 bytes, far more than the 7 expected, lets any surplus show up instead of
    // staying unread.
    const auto received = connection.Receive(64, QUIET_PERIOD);
    EXPECT_EQ(received.size(), 7U);
    const auto reply = sim->WaitForEvent("reply", EVENT_TIMEOUT);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Get("hex"), ToHex(received));
}

TEST_F(PcsSimFaultTest, FaultFromAnswersTheFirstRequestsThenAppliesTheFault) {
    LoopbackConnection connection =
        StartSimAndConnect({"--fault", "close-on-request", "--fault-from", "2"});
    // With --fault-from 2 the first two writes get their normal echo and the third meets the
    // fault, which gives three request events but two replies.
    for (int answered = 0; answered < 2; ++answered) {
        connection.Send(HexBytes("000000000006010610000001"));
        EXPECT_EQ(ToHex(connection.Receive(12, EVENT_TIMEOUT)), "000000000006010610000001");
    }
    connection.Send(HexBytes("000000000006010610000001"));

    EXPECT_EQ(connection.WaitForPeerEnd(EVENT_TIMEOUT), PeerEnd::Closed);
    // The simulator prints "closed" after every event of the session: the counts are complete.
    ASSERT_TRUE(sim->WaitForEvent(EventWith("closed", "peer", toolAddress), EVENT_TIMEOUT));
    EXPECT_EQ(sim->EventsNamed("request").size(), 3U);
    EXPECT_EQ(sim->EventsNamed("reply").size(), 2U);
}

TEST_F(PcsSimFaultTest, GarbageHexRepliesWithExactlyThoseBytes) {
    LoopbackConnection connection =
        StartSimAndConnect({"--fault", "garbage", "--garbage-hex", "a5a5a5a5a5a5a5a5a5a5a5a5a5"});
    connection.Send(HexBytes(IDENTITY_READ));

    // The larger count again makes extra bytes visible, so the comparison covers the end of the
    // reply as well as its content.
    EXPECT_EQ(ToHex(connection.Receive(64, QUIET_PERIOD)), "a5a5a5a5a5a5a5a5a5a5a5a5a5");
}

} // namespace
