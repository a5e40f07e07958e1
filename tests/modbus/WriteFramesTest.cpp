/*
 * Checks both halves of a single-register write: the request built from an address and a value,
 * and the verdict on the reply. Building cuts both numbers to 16 bits, while checking a reply also
 * looks at the uncut numbers, so a number that was cut is never confirmed. Both tables write
 * frames as hex and derive their test names from them.
 */
#include "FrameHex.h"
#include "frames/ModbusFrames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Address and value are 32 bits wide so that rows can hold numbers a 16-bit register field cannot.
struct WriteRequestCase {
    std::int32_t address;
    std::int32_t value;
    std::string expectedHex;
};

void PrintTo(const WriteRequestCase& row, std::ostream* out) {
    *out << "address " << row.address << " value " << row.value;
}

class WriteRequest : public testing::TestWithParam<WriteRequestCase> {};

// Both fields are sent high byte first: 1500 is 0x05DC and goes out as 05 DC. 70000 is 0x11170 and
// keeps 11 70, -1 becomes FF FF, and -65535 becomes 00 01.
TEST_P(WriteRequest, CarriesLow16BitsOfAddressAndValue) {
    const ModbusRequest request = BuildWriteRequest(GetParam().address, GetParam().value);
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.end()),
              BytesFromHex(GetParam().expectedHex));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WriteRequest,
    testing::Values(WriteRequestCase{4096, 1500, "00 00 00 00 00 06 01 06 10 00 05 DC"},
                    WriteRequestCase{-1, 70000, "00 00 00 00 00 06 01 06 FF FF 11 70"},
                    WriteRequestCase{0, 0, "00 00 00 00 00 06 01 06 00 00 00 00"},
                    WriteRequestCase{65535, 65535, "00 00 00 00 00 06 01 06 FF FF FF FF"},
                    WriteRequestCase{65537, -65535, "00 00 00 00 00 06 01 06 00 01 00 01"},
                    WriteRequestCase{0x1234, 0x00AB, "00 00 00 00 00 06 01 06 12 34 00 AB"}),
    [](const testing::TestParamInfo<WriteRequestCase>& info) {
        // The name comes from the expected frame alone, so two rows that expect the same frame
        // would clash.
        return HexName(BytesFromHex(info.param.expectedHex));
    });

// Address and value are what was asked for, and replyHex is what came back.
struct WriteReplyCase {
    std::string replyHex;
    std::int32_t address;
    std::int32_t value;
    WriteOutcome expected;
};

void PrintTo(const WriteReplyCase& row, std::ostream* out) {
    *out << row.replyHex << " for " << row.address << " = " << row.value;
}

class WriteReply : public testing::TestWithParam<WriteReplyCase> {};

// Confirmation needs exactly the twelve bytes of the request. A refusal is nine bytes with length
// 3 and function 86, which is 06 with the top bit set; its last byte selects the outcome for 02,
// 03 and F0, and 04 stays a plain failure.
TEST_P(WriteReply, ConfirmsOnlyAnExactEchoAndNamesOnlyAWellFormedRefusal) {
    const std::vector<std::uint8_t> delivered = BytesFromHex(GetParam().replyHex);
    EXPECT_EQ(CheckWriteReply(delivered, GetParam().address, GetParam().value),
              GetParam().expected);
}

// A minus sign is not allowed in a test name, so -1 becomes "minus1". Widening to 64 bits first
// keeps the negation of the lowest 32-bit number from overflowing.
std::string NumberName(std::int32_t number) {
    return number < 0 ? "minus" + std::to_string(-static_cast<std::int64_t>(number))
                      : std::to_string(number);
}

// For -1 and -1 the reply equals the one that confirms 65535 and 65535, so comparing bytes alone
// would accept it. In the row for 1280, which is 0x0500, the reply lacks its last byte; filling it
// with zero would wrongly complete the echo.
INSTANTIATE_TEST_SUITE_P(
    Frames, WriteReply,
    testing::Values(
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 05 DC", 4096, 1500, WriteOutcome::Confirmed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 05 DC", 4096, 1501, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 FF FF FF FF", 65535, 65535,
                       WriteOutcome::Confirmed},
        // The echo of another register is the answer to another request.
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 01 05 DC", 4096, 1500, WriteOutcome::Failed},
        // A reply with another header is never a confirmation.
        WriteReplyCase{"00 01 00 00 00 06 01 06 10 00 05 DC", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 01 00 06 01 06 10 00 05 DC", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 02 06 10 00 05 DC", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 05 DC 00", 4096, 1500, WriteOutcome::Failed},
        // Numbers a register cannot hold are never confirmed, whatever comes back.
        WriteReplyCase{"00 00 00 00 00 06 01 06 FF FF FF FF", -1, -1, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 11 70", 4096, 70000, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 05", 4096, 1280, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 03 01 86 02", 4096, 1500, WriteOutcome::WrongRegister},
        WriteReplyCase{"00 00 00 00 00 03 01 86 03", 4096, 1500, WriteOutcome::DataRange},
        WriteReplyCase{"00 00 00 00 00 03 01 86 F0", 4096, 1500, WriteOutcome::NotRemote},
        WriteReplyCase{"00 00 00 00 00 03 01 86 04", 4096, 1500, WriteOutcome::Failed},
        // Exceptions that answer something else, or are padded, name no refusal.
        WriteReplyCase{"00 00 00 00 00 03 01 83 F0", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 03 01 86 03 00 00 00", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 07 00 00 00 03 01 86 02", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 04 01 86 02", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 03 01 86", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01", 4096, 1500, WriteOutcome::Failed},
        WriteReplyCase{"", 0, 0, WriteOutcome::Failed}),
    [](const testing::TestParamInfo<WriteReplyCase>& info) {
        // The same reply is used with different requests, such as 1500 and 1501, so the name needs
        // address and value to stay unique.
        return HexName(BytesFromHex(info.param.replyHex)) + "_for_" +
               NumberName(info.param.address) + "_" + NumberName(info.param.value);
    });

} // namespace
