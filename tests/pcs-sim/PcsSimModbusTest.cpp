/*
 * Starts a pcs-sim process in each test and speaks Modbus TCP to it over loopback, comparing
 * replies as hex strings and, in some tests, the events the process logs. A test calls StartSim
 * with its options, then Connect, then Exchange, which sends a request and reads a stated number
 * of reply bytes. A frame is a seven-byte header (transaction, protocol, length, unit), the
 * function code and its data; function 03 reads registers and 06 writes one. The parameterized
 * suites run tables of cases on the same fixture.
 */
#include "HexBytes.h"
#include "HexText.h"
#include "LoopbackConnection.h"
#include "PcsSimProcess.h"
#include "SimEventMatch.h"
#include "UniqueLoopbackAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

namespace {

constexpr int MODBUS_PORT = 502;
// Reads 8 registers from 0x0011 on. The full reply is 25 bytes: 7 of header, the function code,
// the byte count 0x10 and 16 of data, so the identity starts at byte 9, which is hex digit 18.
const std::string IDENTITY_READ = "000000000006010300110008";

class PcsSimModbusTest : public ::testing::Test {
protected:
    void StartSim(std::vector<std::string> options) {
        sim = std::make_unique<PcsSimProcess>(SimArguments(simAddress, std::move(options)));
    }

    // The source address is chosen by the caller because pcs-sim logs it as the peer and can pick
    // the identity by it.
    LoopbackConnection Connect(const std::string& source) {
        return LoopbackConnection::Open(simAddress, MODBUS_PORT, source);
    }

    // Sends one request and returns the hex of what comes back within the timeout.
    static std::string Exchange(LoopbackConnection& connection, const std::string& requestHex,
                                std::size_t replySize) {
        // requestHex is hex but replySize counts bytes, so a 24-digit reply needs 12.
        connection.Send(HexBytes(requestHex));
        return ToHex(connection.Receive(replySize, EVENT_TIMEOUT));
    }

    const std::string simAddress = UniqueLoopbackAddress(0);
    const std::string toolAddress = UniqueLoopbackAddress(1);
    std::unique_ptr<PcsSimProcess> sim;
};

TEST_F(PcsSimModbusTest, IdentityReadIsAnsweredByteForByteAndLogged) {
    StartSim({});
    LoopbackConnection connection = Connect(toolAddress);
    // The transaction number abcd must come back unchanged. The length 0x13 is 19: unit, function,
    // byte count and 16 data bytes.
    const std::string reply =
        "abcd000000130103104d5651343137" + std::string(20, '0'); // "MVQ417", ten zero bytes

    EXPECT_EQ(Exchange(connection, "abcd00000006010300110008", 25), reply);

    EXPECT_TRUE(sim->WaitForEvent(EventWith("connection", "peer", toolAddress), EVENT_TIMEOUT));
    EXPECT_TRUE(
        sim->WaitForEvent(EventWith("request", "hex", "abcd00000006010300110008"), EVENT_TIMEOUT));
    const auto replied = sim->WaitForEvent(EventWith("reply", "hex", reply), EVENT_TIMEOUT);
    // Stops the test here when the event is missing, since the next line dereferences it.
    ASSERT_TRUE(replied);
    EXPECT_EQ(replied->Get("peer"), toolAddress);
}

struct IdentityCase {
    std::string name;
    std::string identity;
    std::string identityHex; // the six identity bytes in the reply
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const IdentityCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Adds only the parameter interface, because the fixture already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class PcsSimIdentityTextTest : public PcsSimModbusTest,
                               public ::testing::WithParamInterface<IdentityCase> {};

// The data is always 16 bytes: six of identity and ten zeros. "AB" gives 4142 and four zero bytes,
// while "ABCDEFGH" loses its last two letters.
TEST_P(PcsSimIdentityTextTest, IdentityIsPaddedWithZerosOrCutToSixBytes) {
    StartSim({"--identity", GetParam().identity});
    LoopbackConnection connection = Connect(toolAddress);
    EXPECT_EQ(Exchange(connection, IDENTITY_READ, 25),
              "000000000013010310" + GetParam().identityHex + std::string(20, '0'));
}

// The lambda turns the case name into the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, PcsSimIdentityTextTest,
                         ::testing::Values(IdentityCase{"Short", "AB", "414200000000"},
                                           IdentityCase{"Exact", "MVQ418", "4d5651343138"},
                                           IdentityCase{"Long", "ABCDEFGH", "414243444546"}),
                         [](const auto& info) { return info.param.name; });

// Both connections are open before either is asked, and the one opened second is asked first, so
// neither the order of opening nor that of asking can explain the answers.
TEST_F(PcsSimModbusTest, IdentityForAnswersByTheSourceAddressOfTheConnection) {
    const std::string otherAdapter = UniqueLoopbackAddress(2);
    StartSim({"--identity-for", otherAdapter + "=BMS001"});
    LoopbackConnection fromTool = Connect(toolAddress);
    LoopbackConnection fromOther = Connect(otherAdapter);

    // Picks the six identity bytes out of the reply. A reply shorter than 18 digits makes substr
    // throw, which fails the test as well.
    EXPECT_EQ(Exchange(fromOther, IDENTITY_READ, 25).substr(18, 12), "424d53303031");
    EXPECT_EQ(Exchange(fromTool, IDENTITY_READ, 25).substr(18, 12), "4d5651343137");
}

// Register 4096 (0x1000) takes 0x05dc, which is 1500. Register 4097 allows 10 to 20, so 0x15 (21)
// is refused with code 03 and 0x0a (10) is accepted. The refused write must leave no trace, hence
// two register_written events for three requests.
TEST_F(PcsSimModbusTest, ConfirmedWritesLandInTheRegisterDump) {
    StartSim({"--register", "4096:0:2000", "--register", "4097:10:20", "--dump-registers"});
    LoopbackConnection connection = Connect(toolAddress);

    EXPECT_EQ(Exchange(connection, "0000000000060106100005dc", 12), "0000000000060106100005dc");
    EXPECT_EQ(Exchange(connection, "000000000006010610010015", 9), "000000000003018603");
    EXPECT_EQ(Exchange(connection, "00000000000601061001000a", 12), "00000000000601061001000a");
    EXPECT_TRUE(sim->WaitForEvent(EventWith("register_written", "value", "1500"), EVENT_TIMEOUT));
    // The dump is written when the process stops, so it can be looked up only after this call.
    sim->Stop();

    const auto dump = sim->EventsNamed("registers");
    ASSERT_EQ(dump.size(), 1U);
    EXPECT_EQ(dump[0].Get("map"), R"({"4096":1500,"4097":10})");
    EXPECT_EQ(sim->EventsNamed("register_written").size(), 2U);
    EXPECT_EQ(sim->ExitStatus(), 0);
}

struct WriteCase {
    std::string name;
    std::vector<std::string> options;
    std::string requestHex;
    std::string replyHex;
};

void PrintTo(const WriteCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class PcsSimWriteTest : public PcsSimModbusTest, public ::testing::WithParamInterface<WriteCase> {};

// The expected reply also fixes how much to read: a confirmed write echoes the 12-byte request, a
// refusal takes 9 bytes.
TEST_P(PcsSimWriteTest, WriteGetsTheRightReply) {
    StartSim(GetParam().options);
    LoopbackConnection connection = Connect(toolAddress);
    const std::size_t replySize = GetParam().replyHex.size() / 2;
    EXPECT_EQ(Exchange(connection, GetParam().requestHex, replySize), GetParam().replyHex);
    // Nothing beyond the reply.
    EXPECT_TRUE(connection.ReceiveOnce(std::chrono::milliseconds(100)).empty());
}

const std::vector<std::string> SMALL_MAP = {"--register", "4097:10:20"};
const std::vector<std::string> REMOTE_OFF = {"--remote", "off"};

// A refusal sets the top bit of the function code, so 06 becomes 86, and a code follows: 02 for a
// register outside the map, 03 for a value outside its range, 01 for another function. The default
// map runs from 0x1000 to 0x10ff. RemoteOffMissingRegister shows that the remote state is checked
// before the register: 0x2000 is in no map, yet the answer is f0 and not 02.
INSTANTIATE_TEST_SUITE_P(
    Writes, PcsSimWriteTest,
    ::testing::Values(
        WriteCase{"DefaultMapFirst", {}, "00000000000601061000ffff", "00000000000601061000ffff"},
        WriteCase{"DefaultMapLast", {}, "000000000006010610ff0001", "000000000006010610ff0001"},
        WriteCase{"BelowDefaultMap", {}, "00000000000601060fff0001", "000000000003018602"},
        WriteCase{"AboveDefaultMap", {}, "000000000006010611000001", "000000000003018602"},
        WriteCase{"MissingRegister", SMALL_MAP, "000000000006010610000001", "000000000003018602"},
        WriteCase{"AboveRange", SMALL_MAP, "000000000006010610010015", "000000000003018603"},
        WriteCase{"BelowRange", SMALL_MAP, "000000000006010610010009", "000000000003018603"},
        WriteCase{"RemoteOff", REMOTE_OFF, "000000000006010610000001", "0000000000030186f0"},
        WriteCase{"RemoteOffMissingRegister", REMOTE_OFF, "000000000006010620000001",
                  "0000000000030186f0"},
        WriteCase{"OtherFunction", {}, "000000000006010410000001", "000000000003018401"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PcsSimModbusTest, RegistersFileReplacesTheDefaultMap) {
    const std::string path = ::testing::TempDir() + "pcs_sim_registers.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // pcs-sim starts.
    std::ofstream(path) << "# parameter registers\n4200 1 5\n\n4201\t0\t65535 # limit\n";
    StartSim({"--registers", path});
    LoopbackConnection connection = Connect(toolAddress);

    // 0x1068 is 4200, whose maximum is 5, and 0x1069 is 4201, which takes the full 16 bits.
    // Register 0x1000 of the default map must be gone, so writing it gets code 02.
    EXPECT_EQ(Exchange(connection, "000000000006010610680005", 12), "000000000006010610680005");
    EXPECT_EQ(Exchange(connection, "000000000006010610680006", 9), "000000000003018603");
    EXPECT_EQ(Exchange(connection, "00000000000601061069ffff", 12), "00000000000601061069ffff");
    EXPECT_EQ(Exchange(connection, "000000000006010610000001", 9), "000000000003018602");
    std::remove(path.c_str());
}

TEST_F(PcsSimModbusTest, WrittenValuesCanBeReadBack) {
    StartSim({});
    LoopbackConnection connection = Connect(toolAddress);
    Exchange(connection, "0000000000060106100105dc", 12);
    // Reads 0x1000 and 0x1001 together: the untouched register is 0 and the written one 0x05dc.
    // Four data bytes make the reply 13 bytes long.
    EXPECT_EQ(Exchange(connection, "000000000006010310000002", 13), "000000000007010304000005dc");
}

// TCP keeps no message boundaries, so pcs-sim must cut the stream by the length field. The
// differing transaction numbers show that the replies come in request order.
TEST_F(PcsSimModbusTest, RequestsSharingOneSendOrSplitOverSendsAreAllAnswered) {
    StartSim({});
    LoopbackConnection connection = Connect(toolAddress);

    EXPECT_EQ(Exchange(connection,
                       "000100000006010610000001"
                       "000200000006010610000002",
                       24),
              "000100000006010610000001"
              "000200000006010610000002");

    // Five bytes end inside the length field, so the header itself is incomplete. The pause makes
    // it likely that the two parts arrive in separate reads.
    connection.Send(HexBytes("0003000000"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Exchange(connection, "06010610000003", 12), "000300000006010610000003");
}

} // namespace
