/*
 * Plays both the tool and its update server against the simulator. SendAccessMessage sends the
 * identity read and then the access code followed directly by the update server's address; if the
 * simulator accepts this, it connects back to the listener on UPDATE_PORT, and the test sends it a
 * firmware image over that connection. What the simulator received is judged by its events, which
 * carry a running byte count and a SHA-256 digest that the tests compute for themselves. Tests
 * that expect no connection first close the tool's connection and wait for its "closed" event.
 */
#include "GeneratedAccessCode.h"
#include "HexBytes.h"
#include "HexText.h"
#include "LoopbackConnection.h"
#include "LoopbackListener.h"
#include "PcsSimProcess.h"
#include "Sha256.h"
#include "SimEventMatch.h"
#include "UniqueLoopbackAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

namespace {

constexpr int MODBUS_PORT = 502;
// The access message carries an address but no port, so the listener has to use the port the
// simulator connects to.
constexpr int UPDATE_PORT = 6000;
// The next constant is built from this one and must stay below it, as constants here are
// initialized in order. It keeps eight characters and raises the ninth by one, 9 becoming 0, so it
// needs a nine-character code that ends in a digit.
const std::string ACCESS_CODE = GeneratedAccessCode();
// The same code with its last digit changed.
const std::string OTHER_CODE =
    ACCESS_CODE.substr(0, 8) + static_cast<char>('0' + (ACCESS_CODE.back() - '0' + 1) % 10);
const std::string IDENTITY_READ = "000000000006010300110008";

std::vector<std::uint8_t> FirmwareImage(std::size_t size) {
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte
        // 256 is 1792 + 1, which is 1 after the mask. A lost or repeated block therefore changes
        // the digest. A shorter image is always the beginning of a longer one.
        image[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    }
    return image;
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    Sha256 hash;
    hash.Update(bytes);
    return hash.HexDigest();
}

std::function<bool(const PcsSimEvent&)> FirmwareCount(const std::string& name, std::size_t bytes) {
    // Matches one exact total, so reports of a smaller count on the way to it are passed over.
    return EventWith(name, "bytes", std::to_string(bytes));
}

class PcsSimFirmwareTest : public ::testing::Test {
protected:
    void StartSim(std::vector<std::string> options) {
        sim = std::make_unique<PcsSimProcess>(SimArguments(simAddress, std::move(options)));
    }

    // Does what the tool does on port 502: the identity read, then the access message.
    void SendAccessMessage(const std::string& message) {
        // The connection is kept in the fixture and so stays open after this method returns;
        // CloseToolConnectionAndWait ends it.
        toolConnection.emplace(LoopbackConnection::Open(simAddress, MODBUS_PORT, toolAddress));
        toolConnection->Send(HexBytes(IDENTITY_READ));
        // The whole reply is 9 bytes up to the byte count plus 16 of identity, 25 in all. Reading
        // it first keeps the access message apart from the identity request. A failed ASSERT
        // leaves only this method, and the test body goes on.
        ASSERT_EQ(toolConnection->Receive(25, EVENT_TIMEOUT).size(), 25U);
        toolConnection->Send(message);
    }

    // Ends the tool's connection and waits for the simulator to see the end. It handles the
    // access message first, and starts any connect-back before it reads on: a connection it
    // began is waiting to be accepted by then.
    void CloseToolConnectionAndWait() {
        toolConnection.reset();
        ASSERT_TRUE(sim->WaitForEvent(EventWith("closed", "peer", toolAddress), EVENT_TIMEOUT));
    }

    LoopbackConnection AcceptFirmwareConnection() {
        auto accepted = updateServer.Accept(EVENT_TIMEOUT);
        if (!accepted) {
            // ASSERT macros need a function that returns void, so a missing connection is reported
            // by an exception, which GoogleTest turns into a test failure.
            throw std::runtime_error("pcs-sim did not connect back");
        }
        // LoopbackConnection cannot be copied, so it has to be moved out of the optional.
        return std::move(*accepted);
    }

    const std::string simAddress = UniqueLoopbackAddress(0);
    const std::string toolAddress = UniqueLoopbackAddress(1);
    const std::string updateServerAddress = UniqueLoopbackAddress(2);
    // Declared after the address it binds to, and before sim: it is listening before a test can
    // start the simulator, and is destroyed after the simulator object.
    LoopbackListener updateServer{updateServerAddress, UPDATE_PORT};
    std::unique_ptr<PcsSimProcess> sim;
    std::optional<LoopbackConnection> toolConnection;
};

TEST_F(PcsSimFirmwareTest, AcceptedAccessConnectsBackAndReportsTheStream) {
    StartSim({"--access-code", ACCESS_CODE});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();
    // The connect-back must come from the address the tool talked to, not from some other loopback
    // address.
    EXPECT_EQ(firmware.PeerAddress(), simAddress);

    const auto image = FirmwareImage(300'000);
    firmware.Send(image);
    const auto progress = sim->WaitForEvent(FirmwareCount("firmware", image.size()), EVENT_TIMEOUT);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->Get("sha256"), Sha256Hex(image));
    EXPECT_EQ(progress->Get("connection"), "1");

    // The access event was printed before the stream began, so this relies on WaitForEvent also
    // finding events that have already arrived.
    const auto access = sim->WaitForEvent("access", EVENT_TIMEOUT);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("accepted"), "true");
    EXPECT_EQ(access->Get("address"), updateServerAddress);
    // The event must report the access without repeating the code that was sent.
    EXPECT_EQ(access->line.find(ACCESS_CODE), std::string::npos);
    const auto connected = sim->WaitForEvent("firmware_connected", EVENT_TIMEOUT);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->Get("server"), updateServerAddress);
    EXPECT_EQ(connected->Get("port"), std::to_string(UPDATE_PORT));
}

TEST_F(PcsSimFirmwareTest, ClosingTheStreamReportsTheFinalCount) {
    StartSim({"--access-code", ACCESS_CODE});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    const auto image = FirmwareImage(4097);
    {
        // The inner block ends the connection: the destructor runs at its closing brace, and the
        // simulator then sees the end of the stream.
        LoopbackConnection firmware = AcceptFirmwareConnection();
        firmware.Send(image);
    }
    const auto closed =
        sim->WaitForEvent(FirmwareCount("firmware_closed", image.size()), EVENT_TIMEOUT);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->Get("sha256"), Sha256Hex(image));
    // The end of the stream must not replace the ordinary progress report for the full count.
    EXPECT_TRUE(sim->WaitForEvent(FirmwareCount("firmware", image.size()), EVENT_TIMEOUT));
}

TEST_F(PcsSimFirmwareTest, StatusTextsArriveInOrderEachAsItsOwnPiece) {
    const std::string longText(60, 'x');
    // Texts and hex pieces share one sequence, sent in the order of the options on the command
    // line.
    StartSim({"--access-code", ACCESS_CODE, "--status-text", "ready", "--status-hex", "c4e3bac3",
              "--status-text", longText});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();

    // ReceiveOnce returns what a single read delivers, so pieces sent together would arrive joined
    // and fail here. The hex spells "ready".
    EXPECT_EQ(ToHex(firmware.ReceiveOnce(EVENT_TIMEOUT)), "7265616479");
    EXPECT_EQ(ToHex(firmware.ReceiveOnce(EVENT_TIMEOUT)), "c4e3bac3");
    const auto last = firmware.ReceiveOnce(EVENT_TIMEOUT);
    EXPECT_EQ(std::string(last.begin(), last.end()), longText);
    EXPECT_TRUE(sim->WaitForEvent(EventWith("status_sent", "bytes", "60"), EVENT_TIMEOUT));
}

struct RefusedAccessCase {
    std::string name;
    std::vector<std::string> options;
    std::string code;
    std::string addressText; // empty: the test's update server
    // Kept apart from acceptance: a right code with a bad address is still refused, but must be
    // reported as matching.
    bool codeMatches;
};

void PrintTo(const RefusedAccessCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PcsSimRefusedAccessTest : public PcsSimFirmwareTest,
                                public ::testing::WithParamInterface<RefusedAccessCase> {};

TEST_P(PcsSimRefusedAccessTest, RefusedAccessNeverConnectsBack) {
    StartSim(GetParam().options);
    const std::string address =
        GetParam().addressText.empty() ? updateServerAddress : GetParam().addressText;
    SendAccessMessage(GetParam().code + address);

    const auto access = sim->WaitForEvent("access", EVENT_TIMEOUT);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("accepted"), "false");
    EXPECT_EQ(access->Get("code_matched"), GetParam().codeMatches ? "true" : "false");
    // This holds for the code as sent, so a wrong code must not appear in the event either.
    EXPECT_EQ(access->line.find(GetParam().code), std::string::npos);
    CloseToolConnectionAndWait();
    // No waiting is needed, since a connect-back would have begun before the "closed" event and
    // would already be queued on the listener.
    EXPECT_FALSE(updateServer.Accept(std::chrono::milliseconds(0)));
}

const std::vector<std::string> WITH_CODE = {"--access-code", ACCESS_CODE};

INSTANTIATE_TEST_SUITE_P(
    Messages, PcsSimRefusedAccessTest,
    ::testing::Values(RefusedAccessCase{"WrongCode", WITH_CODE, OTHER_CODE, "", false},
                      RefusedAccessCase{"NoCodeConfigured", {}, ACCESS_CODE, "", false},
                      RefusedAccessCase{"AddressNotDottedQuad", WITH_CODE, ACCESS_CODE,
                                        "127.0.0.300", true},
                      RefusedAccessCase{"AddressTooShort", WITH_CODE, ACCESS_CODE, "127.1", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(PcsSimFirmwareTest, NonLoopbackUpdateServerIsNeverContacted) {
    StartSim({"--access-code", ACCESS_CODE});
    SendAccessMessage(ACCESS_CODE + "10.20.30.40");

    const auto access = sim->WaitForEvent("access", EVENT_TIMEOUT);
    ASSERT_TRUE(access);
    EXPECT_EQ(access->Get("refused"), "not loopback");
    CloseToolConnectionAndWait();
    // The test's listener could not see a connection to that address, so the proof is that neither
    // outcome of a connection attempt was reported.
    EXPECT_TRUE(sim->EventsNamed("firmware_connect_failed").empty());
    EXPECT_TRUE(sim->EventsNamed("firmware_connected").empty());
}

TEST_F(PcsSimFirmwareTest, NoConnectBackTakesTheAccessButStaysAway) {
    StartSim({"--access-code", ACCESS_CODE, "--no-connect-back"});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);

    EXPECT_TRUE(sim->WaitForEvent(EventWith("access", "accepted", "true"), EVENT_TIMEOUT));
    CloseToolConnectionAndWait();
    EXPECT_FALSE(updateServer.Accept(std::chrono::milliseconds(0)));
}

TEST_F(PcsSimFirmwareTest, ConnectTwiceHashesEachConnectionOnItsOwn) {
    StartSim({"--access-code", ACCESS_CODE, "--connect-twice"});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection first = AcceptFirmwareConnection();
    LoopbackConnection second = AcceptFirmwareConnection();
    const auto small = FirmwareImage(1000);
    const auto large = FirmwareImage(5000);
    // The different sizes tell the two reports apart. The small image is also the beginning of the
    // large one, so only separate hashing gives both digests.
    first.Send(small);
    second.Send(large);

    const auto smallReport = sim->WaitForEvent(FirmwareCount("firmware", 1000), EVENT_TIMEOUT);
    const auto largeReport = sim->WaitForEvent(FirmwareCount("firmware", 5000), EVENT_TIMEOUT);
    ASSERT_TRUE(smallReport && largeReport);
    EXPECT_EQ(smallReport->Get("sha256"), Sha256Hex(small));
    EXPECT_EQ(largeReport->Get("sha256"), Sha256Hex(large));
    // A set is compared because either connection may carry either number; they only have to be 1
    // and 2.
    const std::set<std::string> numbers = {smallReport->Get("connection"),
                                           largeReport->Get("connection")};
    EXPECT_EQ(numbers, (std::set<std::string>{"1", "2"}));
}

TEST_F(PcsSimFirmwareTest, StatusFloodStreamsExactlyThatManyDigitsWhileReadingTheFirmware) {
    const std::size_t flood = 300'001;
    StartSim({"--access-code", ACCESS_CODE, "--status-flood", std::to_string(flood)});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();
    const auto image = FirmwareImage(5000);
    // The firmware is sent before any of the flood is read, so the simulator has to keep reading
    // while its own output is still under way.
    firmware.Send(image);

    // One byte more than expected is asked for, so that a flood that runs too long is noticed.
    const auto text = firmware.Receive(flood + 1, EVENT_TIMEOUT);
    ASSERT_EQ(text.size(), flood);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The digits count up and start again after 9, so byte 12 is '2'; a lost or doubled byte
        // shifts all that follow, and the message names the first bad position.
        ASSERT_EQ(text[i], '0' + i % 10) << "at " << i;
    }
    EXPECT_TRUE(sim->WaitForEvent(EventWith("status_flood_sent", "bytes", std::to_string(flood)),
                                  EVENT_TIMEOUT));
    EXPECT_TRUE(sim->WaitForEvent(FirmwareCount("firmware", image.size()), EVENT_TIMEOUT));
}

class PcsSimDropTest : public PcsSimFirmwareTest,
                       public ::testing::WithParamInterface<std::size_t> {};

TEST_P(PcsSimDropTest, DropAfterClosesAtExactlyThatCount) {
    const std::size_t dropAfter = GetParam();
    StartSim({"--access-code", ACCESS_CODE, "--drop-after", std::to_string(dropAfter)});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();
    const auto image = FirmwareImage(5000);
    // With a count of 0 the simulator closes without waiting for data, so a send could meet a
    // connection that has already ended.
    if (dropAfter > 0) {
        firmware.Send(image);
    }

    const auto closed = sim->WaitForEvent("firmware_closed", EVENT_TIMEOUT);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->Get("bytes"), std::to_string(dropAfter));
    // The digest covers only the bytes up to the limit; for 0 it is the digest of empty input.
    EXPECT_EQ(closed->Get("sha256"), Sha256Hex(std::span(image).first(dropAfter)));
    // Either ending will do: closing a socket that still holds unread data, here up to 4000 bytes,
    // can reach the peer as a reset instead of a normal close.
    EXPECT_NE(firmware.WaitForPeerEnd(EVENT_TIMEOUT), PeerEnd::StillOpen);
}

INSTANTIATE_TEST_SUITE_P(Counts, PcsSimDropTest, ::testing::Values(0, 1000));

TEST_F(PcsSimFirmwareTest, PauseAfterStopsReadingAtThatCountThenReadsTheRest) {
    StartSim({"--access-code", ACCESS_CODE, "--pause-after", "1000", "--pause-ms", "400"});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();
    const auto image = FirmwareImage(5000);
    firmware.Send(image);

    const auto whole = sim->WaitForEvent(FirmwareCount("firmware", image.size()), EVENT_TIMEOUT);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Get("sha256"), Sha256Hex(image));
    const auto reports = sim->EventsNamed("firmware");
    // Waiting for the full count first means that both reports are in the list; the size is
    // asserted because reports[0] is read next.
    ASSERT_GE(reports.size(), 2U);
    // All 5000 bytes were sent at once, so a first report of 1000 shows that reading really
    // stopped there. The later total includes these bytes.
    EXPECT_EQ(reports[0].Get("bytes"), "1000");
    EXPECT_EQ(reports[0].Get("sha256"), Sha256Hex(std::span(image).first(1000)));
}

TEST_F(PcsSimFirmwareTest, SlowReaderStillReceivesEveryByte) {
    StartSim({"--access-code", ACCESS_CODE, "--read-rate", "40000"});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();
    const auto image = FirmwareImage(12'000);
    firmware.Send(image);

    // Slow reading may bring several reports with smaller counts; only the one with the full
    // 12,000 bytes ends the wait.
    const auto whole = sim->WaitForEvent(FirmwareCount("firmware", image.size()), EVENT_TIMEOUT);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Get("sha256"), Sha256Hex(image));
}

TEST_F(PcsSimFirmwareTest, KeepFirmwareStoresWhatArrived) {
    const std::string path = ::testing::TempDir() + "pcs_sim_kept_firmware.bin";
    StartSim({"--access-code", ACCESS_CODE, "--keep-firmware", path});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();
    const auto image = FirmwareImage(70'000);
    firmware.Send(image);
    ASSERT_TRUE(sim->WaitForEvent(FirmwareCount("firmware", image.size()), EVENT_TIMEOUT));
    // The simulator is stopped before the file is opened, so the comparison does not run while it
    // is still writing.
    sim->Stop();

    std::ifstream kept(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A missing file gives an empty vector,
    // which fails the comparison.
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(kept), {}};
    EXPECT_EQ(stored, image);
    std::remove(path.c_str());
}

TEST_F(PcsSimFirmwareTest, ReportEveryReportsOnlyOnceTheNextMultipleIsReached) {
    StartSim({"--access-code", ACCESS_CODE, "--report-every", "4096"});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    LoopbackConnection firmware = AcceptFirmwareConnection();
    const auto image = FirmwareImage(5000);
    firmware.Send(std::span(image).first(3000));
    // Without the option a pause this long would have brought a report of 3000 bytes.
    EXPECT_FALSE(sim->WaitForEvent("firmware", QUIET_PERIOD));

    firmware.Send(std::span(image).subspan(3000));
    // The remaining 2000 bytes take the total past 4096. The report gives the count actually
    // reached, 5000, and not the multiple that triggered it.
    const auto report = sim->WaitForEvent("firmware", EVENT_TIMEOUT);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Get("bytes"), "5000");
    EXPECT_EQ(report->Get("sha256"), Sha256Hex(image));
}

TEST_F(PcsSimFirmwareTest, DiscardCountsEveryByteButGivesNoDigest) {
    StartSim({"--access-code", ACCESS_CODE, "--discard"});
    SendAccessMessage(ACCESS_CODE + updateServerAddress);
    const auto image = FirmwareImage(300'000);
    {
        LoopbackConnection firmware = AcceptFirmwareConnection();
        firmware.Send(image);
    }
    const auto closed =
        sim->WaitForEvent(FirmwareCount("firmware_closed", image.size()), EVENT_TIMEOUT);
    ASSERT_TRUE(closed);
    // The field must be absent altogether, not present with an empty value, in the closing event
    // and in the progress report alike.
    EXPECT_FALSE(closed->fields.contains("sha256")) << closed->line;
    const auto progress = sim->WaitForEvent(FirmwareCount("firmware", image.size()), EVENT_TIMEOUT);
    ASSERT_TRUE(progress);
    EXPECT_FALSE(progress->fields.contains("sha256")) << progress->line;
}

} // namespace
