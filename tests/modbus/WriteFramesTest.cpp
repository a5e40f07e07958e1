#include "FrameHex.h"
#include "modbus/ModbusFrames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WriteRequestCase {
    std::int32_t address;
    std::int32_t value;
    std::string expectedHex;
};

void PrintTo(const WriteRequestCase& row, std::ostream* out) {
    *out << "address " << row.address << " value " << row.value;
}

class WriteRequest : public testing::TestWithParam<WriteRequestCase> {};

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
        return HexName(BytesFromHex(info.param.expectedHex));
    });

struct WriteReplyCase {
    std::string replyHex;
    std::int32_t value;
    WriteOutcome expected;
};

void PrintTo(const WriteReplyCase& row, std::ostream* out) {
    *out << row.replyHex << " value " << row.value;
}

class WriteReply : public testing::TestWithParam<WriteReplyCase> {};

TEST_P(WriteReply, IsJudgedFromTheDeliveredBytesOnly) {
    const std::vector<std::uint8_t> delivered = BytesFromHex(GetParam().replyHex);
    EXPECT_EQ(CheckWriteReply(delivered, GetParam().value), GetParam().expected);
}

std::string ValueName(std::int32_t value) {
    return value < 0 ? "minus" + std::to_string(-static_cast<std::int64_t>(value))
                     : std::to_string(value);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WriteReply,
    testing::Values(
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 05 DC", 1500, WriteOutcome::Confirmed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 05 DC", 1501, WriteOutcome::Failed},
        // The echoed address is not compared.
        WriteReplyCase{"00 00 00 00 00 06 01 06 FF FF 05 DC", 1500, WriteOutcome::Confirmed},
        // The echo is compared with the whole value, not its low 16 bits.
        WriteReplyCase{"00 00 00 00 00 06 01 06 FF FF FF FF", -1, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 FF FF 11 70", 70000, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 FF FF 11 70", 4464, WriteOutcome::Confirmed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 FF FF FF FF", 65535, WriteOutcome::Confirmed},
        // The last echo byte was not delivered, so it matches nothing, not even 0x00.
        WriteReplyCase{"00 00 00 00 00 06 01 06 10 00 05", 1280, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 03 01 86 02", 1500, WriteOutcome::WrongRegister},
        WriteReplyCase{"00 00 00 00 00 03 01 86 03", 1500, WriteOutcome::DataRange},
        WriteReplyCase{"00 00 00 00 00 03 01 86 F0", 1500, WriteOutcome::NotRemote},
        WriteReplyCase{"00 00 00 00 00 03 01 86 04", 1500, WriteOutcome::Failed},
        // Any function code with the top bit set marks an exception.
        WriteReplyCase{"00 00 00 00 00 03 01 83 F0", 1500, WriteOutcome::NotRemote},
        WriteReplyCase{"00 00 00 00 00 03 01 86 03 00 00 00", 1500, WriteOutcome::DataRange},
        // A normal reply whose address byte happens to be an exception code.
        WriteReplyCase{"00 00 00 00 00 06 01 06 02 00 00 01", 2, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01 06 F0 00 00 01", 2, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 03 01 86", 1500, WriteOutcome::Failed},
        WriteReplyCase{"00 00 00 00 00 06 01", 1500, WriteOutcome::Failed},
        WriteReplyCase{"", 0, WriteOutcome::Failed}),
    [](const testing::TestParamInfo<WriteReplyCase>& info) {
        return HexName(BytesFromHex(info.param.replyHex)) + "_for_" + ValueName(info.param.value);
    });

} // namespace
