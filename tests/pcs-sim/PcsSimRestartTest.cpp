/*
 * Checks how pcs-sim imitates a restart after a firmware transfer: it resets its connections,
 * refuses new ones for the down time and then serves the identity again. The fixture plays both
 * the tool and the update server. The tool sends an access code with the server's address to port
 * 502, pcs-sim connects back to the listener, and the firmware goes over that second connection.
 * Tests then follow the logged events and poll the identity to see whether the port is open.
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

#include <memory>
#include <optional>

namespace {

constexpr int MODBUS_PORT = 502;
constexpr int UPDATE_PORT = 6000;
const std::string ACCESS_CODE = GeneratedAccessCode();
const std::string IDENTITY_READ = "000000000006010300110008";
const std::string IDENTITY_REPLY = "0000000000130103104d5651343137" + std::string(20, '0');

// Members are destroyed in reverse order: the tool connection, then the process, then the
// listener. updateServerAddress must stay above updateServer, whose initializer uses it.
class PcsSimRestartTest : public ::testing::Test {
protected:
    void StartSim(std::vector<std::string> options) {
        options.insert(options.end(), {"--access-code", ACCESS_CODE});
        sim = std::make_unique<PcsSimProcess>(SimArguments(simAddress, std::move(options)));
    }

    // The tool's port-502 connection, left open, and the firmware connection it brings about.
    LoopbackConnection OpenFirmwareConnection(const std::string& pcs) {
        // The new connection is opened before emplace drops the one left from an earlier firmware.
        toolConnection.emplace(LoopbackConnection::Open(pcs, MODBUS_PORT, toolAddress));
        // The message carries just the address, so the listener has to be on the port pcs-sim
        // connects to by itself.
        toolConnection->Send(ACCESS_CODE + updateServerAddress);
        auto firmware = updateServer.Accept(EVENT_TIMEOUT);
        // Throws because ASSERT macros work only in functions returning void. GoogleTest reports
        // the exception as a failure of the test.
        if (!firmware) {
            throw std::runtime_error("pcs-sim did not connect back");
        }
        return std::move(*firmware);
    }

    // Sends a whole firmware of `size` bytes and closes the connection, as the tool does.
    void SendWholeFirmware(std::size_t size, const std::string& pcs) {
        // This local connection closes on return. Without --firmware-size that close marks the end
        // of the firmware.
        LoopbackConnection firmware = OpenFirmwareConnection(pcs);
        firmware.Send(std::vector<std::uint8_t>(size, 0xa5));
    }

    // What the tool's poll of the identity finds: the reply in hex, or the connect error.
    std::string PollIdentity(const std::string& pcs) {
        // A failed connect becomes part of the result, so a test can compare one string both while
        // the port is closed and while it answers.
        try {
            LoopbackConnection connection = LoopbackConnection::Open(pcs, MODBUS_PORT, toolAddress);
            connection.Send(HexBytes(IDENTITY_READ));
            return ToHex(connection.Receive(25, EVENT_TIMEOUT));
        } catch (const std::runtime_error& failure) {
            return failure.what();
        }
    }

    static bool IsRefusal(const std::string& polled) {
        // Matches the system's text for a refused connect, so a timeout or another error does not
        // pass as a closed port.
        return polled.find("Connection refused") != std::string::npos;
    }

    const std::string simAddress = UniqueLoopbackAddress(0);
    const std::string toolAddress = UniqueLoopbackAddress(1);
    const std::string updateServerAddress = UniqueLoopbackAddress(2);
    LoopbackListener updateServer{updateServerAddress, UPDATE_PORT};
    std::unique_ptr<PcsSimProcess> sim;
    std::optional<LoopbackConnection> toolConnection;
};

// The option gives the delay and the down time in seconds: "0,1" restarts at once and stays down
// for 1000 ms. The poll during the down time has to finish within that second.
TEST_F(PcsSimRestartTest, WholeFirmwareClosesThePortForTheDownTimeThenTheIdentityIsBack) {
    StartSim({"--restart-after-firmware", "0,1"});
    SendWholeFirmware(4097, simAddress);

    const auto restarting = sim->WaitForEvent("restarting", EVENT_TIMEOUT);
    ASSERT_TRUE(restarting);
    // Taken once the event has reached the test, a little after the port closed, so the measured
    // time can fall short of 1000 ms. If the event is seen 60 ms late, about 940 ms remain, which
    // the limit of 900 below allows.
    const auto wentDown = std::chrono::steady_clock::now();
    EXPECT_EQ(restarting->Get("pcs"), simAddress);
    EXPECT_EQ(restarting->Get("connection"), "1");
    EXPECT_EQ(restarting->Get("bytes"), "4097");
    EXPECT_EQ(restarting->Get("comes_back"), "true");
    EXPECT_EQ(restarting->Get("down_ms"), "1000");
    EXPECT_EQ(toolConnection->WaitForPeerEnd(EVENT_TIMEOUT), PeerEnd::Reset);
    const std::string whileDown = PollIdentity(simAddress);
    EXPECT_TRUE(IsRefusal(whileDown)) << whileDown;

    const auto back = sim->WaitForEvent("back", EVENT_TIMEOUT);
    ASSERT_TRUE(back);
    EXPECT_GE(std::chrono::steady_clock::now() - wentDown, std::chrono::milliseconds(900));
    EXPECT_EQ(back->Get("pcs"), simAddress);
    EXPECT_EQ(back->Get("address"), simAddress);
    EXPECT_EQ(back->Get("port"), std::to_string(MODBUS_PORT));
    EXPECT_EQ(PollIdentity(simAddress), IDENTITY_REPLY);
}

// The delay of one second leaves time for the poll and the check that no restart is logged yet.
// Both must come before the final wait, which lets the delay run out.
TEST_F(PcsSimRestartTest, ThePcsAnswersUntilTheDelayIsOver) {
    StartSim({"--restart-after-firmware", "1,1"});
    SendWholeFirmware(1000, simAddress);
    ASSERT_TRUE(sim->WaitForEvent("firmware_closed", EVENT_TIMEOUT));

    EXPECT_EQ(PollIdentity(simAddress), IDENTITY_REPLY);
    EXPECT_TRUE(sim->EventsNamed("restarting").empty());
    EXPECT_TRUE(sim->WaitForEvent("restarting", EVENT_TIMEOUT));
}

// The lifetime of 60 seconds keeps the process running through the checks, so a refused connect
// comes from the restart and not from the process having ended.
TEST_F(PcsSimRestartTest, NeverBackStaysDownToTheEnd) {
    StartSim({"--restart-after-firmware", "0,never", "--lifetime", "60"});
    SendWholeFirmware(1000, simAddress);

    const auto restarting = sim->WaitForEvent("restarting", EVENT_TIMEOUT);
    ASSERT_TRUE(restarting);
    EXPECT_EQ(restarting->Get("comes_back"), "false");
    // There is no down time to report, so the field must be absent and not zero.
    EXPECT_FALSE(restarting->fields.contains("down_ms")) << restarting->line;
    // That an event does not come can be shown only by waiting, so this spends the whole quiet
    // period when the test passes.
    EXPECT_FALSE(sim->WaitForEvent("back", QUIET_PERIOD));
    const std::string polled = PollIdentity(simAddress);
    EXPECT_TRUE(IsRefusal(polled)) << polled;
}

TEST_F(PcsSimRestartTest, WithoutTheOptionThePcsNeverRestarts) {
    StartSim({});
    SendWholeFirmware(1000, simAddress);
    ASSERT_TRUE(sim->WaitForEvent("firmware_closed", EVENT_TIMEOUT));

    EXPECT_FALSE(sim->WaitForEvent("restarting", QUIET_PERIOD));
    EXPECT_EQ(PollIdentity(simAddress), IDENTITY_REPLY);
}

// The firmware connection stays open here, so the restart must come from the byte count and not
// from a close. pcs-sim then resets the connection and still logs its end with all 5000 bytes.
TEST_F(PcsSimRestartTest, FirmwareSizeRestartsOnceThatManyBytesHaveArrived) {
    StartSim({"--restart-after-firmware", "0,1", "--firmware-size", "5000"});
    LoopbackConnection firmware = OpenFirmwareConnection(simAddress);
    firmware.Send(std::vector<std::uint8_t>(5000, 0x11));

    const auto restarting = sim->WaitForEvent("restarting", EVENT_TIMEOUT);
    ASSERT_TRUE(restarting);
    EXPECT_EQ(restarting->Get("bytes"), "5000");
    EXPECT_EQ(firmware.WaitForPeerEnd(EVENT_TIMEOUT), PeerEnd::Reset);
    EXPECT_TRUE(sim->WaitForEvent(EventWith("firmware_closed", "bytes", "5000"), EVENT_TIMEOUT));
}

// One byte short of the size. The inner block closes the connection, which shows that with
// --firmware-size a close alone starts no restart.
TEST_F(PcsSimRestartTest, AStreamShortOfTheFirmwareSizeStartsNoRestart) {
    StartSim({"--restart-after-firmware", "0,1", "--firmware-size", "5000"});
    {
        LoopbackConnection firmware = OpenFirmwareConnection(simAddress);
        firmware.Send(std::vector<std::uint8_t>(4999, 0x11));
    }
    ASSERT_TRUE(sim->WaitForEvent("firmware_closed", EVENT_TIMEOUT));
    EXPECT_FALSE(sim->WaitForEvent("restarting", QUIET_PERIOD));
}

// The connection is accepted and closed with no data sent, so an empty transfer does not count as
// a firmware.
TEST_F(PcsSimRestartTest, AConnectionThatBroughtNothingStartsNoRestart) {
    StartSim({"--restart-after-firmware", "0,1"});
    SendWholeFirmware(0, simAddress);
    ASSERT_TRUE(sim->WaitForEvent("firmware_closed", EVENT_TIMEOUT));
    EXPECT_FALSE(sim->WaitForEvent("restarting", QUIET_PERIOD));
}

// The first return is awaited before the second firmware, because port 502 refuses the tool while
// the PCS is down. Connection numbers go on over the restart, so the second transfer is number 2.
TEST_F(PcsSimRestartTest, TheNextFirmwareAfterTheReturnRestartsThePcsAgain) {
    StartSim({"--restart-after-firmware", "0,0.3"});
    SendWholeFirmware(1000, simAddress);
    ASSERT_TRUE(sim->WaitForEvent("back", EVENT_TIMEOUT));

    SendWholeFirmware(2000, simAddress);
    const auto again = sim->WaitForEvent(EventWith("restarting", "connection", "2"), EVENT_TIMEOUT);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Get("bytes"), "2000");
    int backs = 0;
    EXPECT_TRUE(sim->WaitForEvent(
        [&backs](const PcsSimEvent& event) { return event.Get("event") == "back" && ++backs == 2; },
        EVENT_TIMEOUT));
}

// Builds the process directly because StartSim passes a single address. The comma makes a site of
// two PCS, and with "never" the first is still down when both are polled.
TEST_F(PcsSimRestartTest, OnlyThePcsOfASiteThatGotTheFirmwareRestarts) {
    const std::string other = UniqueLoopbackAddress(3);
    sim = std::make_unique<PcsSimProcess>(
        SimArguments(simAddress + ',' + other,
                     {"--access-code", ACCESS_CODE, "--restart-after-firmware", "0,never"}));
    SendWholeFirmware(1000, simAddress);
    ASSERT_TRUE(sim->WaitForEvent(EventWith("restarting", "pcs", simAddress), EVENT_TIMEOUT));

    const std::string polled = PollIdentity(simAddress);
    EXPECT_TRUE(IsRefusal(polled)) << polled;
    EXPECT_EQ(PollIdentity(other), IDENTITY_REPLY);
    EXPECT_EQ(sim->EventsNamed("restarting").size(), 1U);
}

} // namespace
