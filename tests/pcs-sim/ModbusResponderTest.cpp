/*
 * Feeds single Modbus TCP requests, written as hex, to a ModbusResponder and compares the reply
 * byte for byte. Every case starts from a fresh RegisterMap with two registers, and also states
 * what register 4097 holds afterwards, so a reply that looks right cannot hide a wrong or missing
 * store. The cases cover identity reads, map reads, range limits, refusals and the two settings
 * that change how writes are answered.
 */
#include "ModbusResponder.h"
#include "HexBytes.h"
#include "HexText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ResponderCase {
    std::string name;
    ResponderSettings settings;
    // Six header bytes come first, the last two giving the length of what follows; then unit,
    // function, address, and a count or value. For example "0001 0000 0006 01 06 1001 0014" writes
    // 20 to register 4097.
    std::string requestHex;
    std::string replyHex;
    int register4097After; // the value register 4097 holds after the request (starts at 0)
};

void PrintTo(const ResponderCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

const ResponderSettings NORMAL{true, false};
const ResponderSettings REMOTE_OFF{false, false};
const ResponderSettings WRONG_ECHO{true, true};

class ModbusResponderTest : public ::testing::TestWithParam<ResponderCase> {
protected:
    void SetUp() override {
        // The three numbers are the address and the lowest and highest value a write may carry.
        registers.Define({4096, 0, 2000});
        registers.Define({4097, 10, 20});
        registers.Write(4096, 1500);
    }

    RegisterMap registers;
};

TEST_P(ModbusResponderTest, AnswersLikeThePcs) {
    ModbusResponder responder(registers, GetParam().settings);
    ModbusRequest request{};
    const auto bytes = HexBytes(GetParam().requestHex);
    // The request has a fixed size, so a mistyped hex string must stop the test before the copy
    // runs past its end.
    ASSERT_EQ(bytes.size(), request.size());
    std::copy(bytes.begin(), bytes.end(), request.begin());

    const ModbusAnswer answer = responder.Answer(request, IdentityBook::FromText("MVQ417"));

    EXPECT_EQ(ToHex(answer.reply), GetParam().replyHex);
    EXPECT_EQ(registers.Read(4097), GetParam().register4097After);
    // Accepted values start at 10, so 0 in register 4097 can only mean that nothing was stored,
    // and answer.stored must then be empty.
    EXPECT_EQ(answer.stored.has_value(), GetParam().register4097After != 0);
}

// IdentityRead asks for 8 registers from 0x0011 and gets 16 bytes, "MVQ417" and ten zeros, so the
// length is 1 + 1 + 1 + 16 = 19, or 0x13. A refusal sets the top bit of the function, 0x06
// becoming 0x86, and adds one code: 01 for the function, 02 for a missing register, 03 for a bad
// count or value, f0 while remote is off. The remote check goes before the address check, since a
// missing register then gives f0 too.
INSTANTIATE_TEST_SUITE_P(
    Requests, ModbusResponderTest,
    ::testing::Values(ResponderCase{"IdentityRead", NORMAL, "123400000006010300110008",
                                    "1234000000130103104d5651343137" + std::string(20, '0'), 0},
                      ResponderCase{"PartOfTheIdentity", NORMAL, "000000000006010300120002",
                                    "00000000000701030451343137", 0},
                      ResponderCase{"MapRegisters", NORMAL, "000700000006010310000002",
                                    "000700000007010304"
                                    "05dc"
                                    "0000",
                                    0},
                      ResponderCase{"ReadRunsIntoMissingRegister", NORMAL,
                                    "000000000006010310010002", "000000000003018302", 0},
                      ResponderCase{"ReadPastLastAddress", NORMAL, "0000000000060103ffff0002",
                                    "000000000003018302", 0},
                      ResponderCase{"ReadOfZeroRegisters", NORMAL, "000000000006010310000000",
                                    "000000000003018303", 0},
                      ResponderCase{"WriteAtTopOfRange", NORMAL, "000100000006010610010014",
                                    "000100000006010610010014", 20},
                      ResponderCase{"WriteAtBottomOfRange", NORMAL, "00010000000601061001000a",
                                    "00010000000601061001000a", 10},
                      ResponderCase{"WriteAboveRange", NORMAL, "000100000006010610010015",
                                    "000100000003018603", 0},
                      ResponderCase{"WriteBelowRange", NORMAL, "000100000006010610010009",
                                    "000100000003018603", 0},
                      ResponderCase{"WriteToMissingRegister", NORMAL, "000100000006010610020001",
                                    "000100000003018602", 0},
                      ResponderCase{"WriteWhileRemoteOff", REMOTE_OFF, "00010000000601061001000f",
                                    "0001000000030186f0", 0},
                      ResponderCase{"WriteToMissingRegisterWhileRemoteOff", REMOTE_OFF,
                                    "000100000006010610020001", "0001000000030186f0", 0},
                      ResponderCase{"WrongEchoAddsOneAndStoresNothing", WRONG_ECHO,
                                    "00010000000601061001000f", "000100000006010610010010", 0},
                      ResponderCase{"WrongEchoStillRefusesBadValues", WRONG_ECHO,
                                    "000100000006010610010015", "000100000003018603", 0},
                      ResponderCase{"ReadInputRegistersIsIllegal", NORMAL,
                                    "000000000006010410000001", "000000000003018401", 0},
                      ResponderCase{"WriteMultipleIsIllegal", NORMAL, "000000000006011010000001",
                                    "000000000003019001", 0}),
    [](const auto& info) { return info.param.name; });

} // namespace
