/*
 * Pins the identity request byte for byte, then runs hex-written replies through the check that
 * yields either six identity bytes or nothing. Each reply row goes from text to bytes by
 * BytesFromHex, and the same bytes are turned back into text to name the test.
 */
#include "FrameHex.h"
#include "frames/ModbusFrames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(IdentityRequest, ReadsEightRegistersFrom0x0011OfUnit1) {
    // Fields are big-endian. The length 00 06 counts the six bytes after it: unit 01, function 03,
    // start register 00 11 and register count 00 08.
    const std::vector<std::uint8_t> expected = BytesFromHex("00 00 00 00 00 06 01 03 00 11 00 08");
    const ModbusRequest request = BuildIdentityRequest();
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.end()), expected);
}

TEST(IdentityRequest, IsTheSameEveryTime) {
    // The transaction id is never counted up.
    EXPECT_EQ(BuildIdentityRequest(), BuildIdentityRequest());
}

// An expected value of nullopt means that the reply must be rejected.
struct IdentityReplyCase {
    std::string replyHex;
    std::optional<PcsIdentity> expected;
};

void PrintTo(const IdentityReplyCase& row, std::ostream* out) {
    *out << row.replyHex;
}

// In ASCII these are the bytes 4D 56 51 34 31 37 seen in the rows below.
const PcsIdentity MODEL_IDENTITY{'M', 'V', 'Q', '4', '1', '7'};

class IdentityReply : public testing::TestWithParam<IdentityReplyCase> {};

// Bytes 6 to 8 must be 01 03 10, and bytes 9 to 14 are the identity, so 15 bytes are the least
// that qualifies. The 14-byte row fails although its header is right.
TEST_P(IdentityReply, QualifiesOnlyOnHeaderAndSixIdentityBytes) {
    const std::vector<std::uint8_t> delivered = BytesFromHex(GetParam().replyHex);
    EXPECT_EQ(CheckIdentityReply(delivered), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, IdentityReply,
    testing::Values(
        // Full reply.
        IdentityReplyCase{"00 00 00 00 00 13 01 03 10 4D 56 51 34 31 37 00 00 00 00 00 00 00 00 "
                          "00 00",
                          MODEL_IDENTITY},
        // The ten bytes after the identity may be missing.
        IdentityReplyCase{"00 00 00 00 00 13 01 03 10 4D 56 51 34 31 37", MODEL_IDENTITY},
        // Transaction, protocol and length fields are not examined.
        IdentityReplyCase{"12 34 56 78 9A BC 01 03 10 4D 56 51 34 31 37", MODEL_IDENTITY},
        // The identity bytes are passed on as they came.
        IdentityReplyCase{"00 00 00 00 00 13 01 03 10 00 FF 80 7F 0A 0D",
                          PcsIdentity{0x00, 0xFF, 0x80, 0x7F, 0x0A, 0x0D}},
        // One identity byte short.
        IdentityReplyCase{"00 00 00 00 00 13 01 03 10 4D 56 51 34 31", std::nullopt},
        IdentityReplyCase{"00 00 00 00 00 13 01 03 10", std::nullopt},
        IdentityReplyCase{"00 00 00 00 00 13 01 03", std::nullopt},
        IdentityReplyCase{"", std::nullopt},
        // Exception reply.
        IdentityReplyCase{"00 00 00 00 00 13 01 83 10 4D 56 51 34 31 37 00 00 00 00 00 00 00 00 "
                          "00 00",
                          std::nullopt},
        // Wrong byte count.
        IdentityReplyCase{"00 00 00 00 00 13 01 03 0F 4D 56 51 34 31 37 00 00 00 00 00 00 00 00 "
                          "00 00",
                          std::nullopt},
        // Wrong unit.
        IdentityReplyCase{"00 00 00 00 00 13 02 03 10 4D 56 51 34 31 37 00 00 00 00 00 00 00 00 "
                          "00 00",
                          std::nullopt}),
    [](const testing::TestParamInfo<IdentityReplyCase>& info) {
        // GoogleTest needs names that are unique, not empty and free of spaces, so no two rows may
        // hold the same reply; the empty reply is named "none".
        return HexName(BytesFromHex(info.param.replyHex));
    });

} // namespace
