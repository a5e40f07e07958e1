/*
 * Feeds byte reads to an InboundFramer and checks how it cuts them into Modbus requests and access
 * messages. Reads and expected pieces are written as hex, and Describe turns each piece into the
 * same notation, so a case compares as a list of strings. The framer keeps state between reads,
 * which is why a case lists its reads separately.
 */
#include "InboundFramer.h"
#include "HexBytes.h"
#include "HexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FramingCase {
    std::string name;
    std::vector<std::string> readsHex;  // what each read delivers
    std::vector<std::string> piecesHex; // "M:" Modbus request, "A:" access message
};

void PrintTo(const FramingCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

std::string Describe(const InboundPiece& piece) {
    const char* kind = piece.kind == InboundPiece::Kind::ModbusRequest ? "M:" : "A:";
    return kind + ToHex(piece.bytes);
}

// In Modbus TCP terms: transaction 0, protocol 0, length 6, unit 1, function 3, starting address
// 17 and a count of 8 registers.
const std::string IDENTITY_READ = "000000000006010300110008";
// Function 6 writes one register: address 0x1000 is 4096 and value 0x05dc is 1500.
const std::string WRITE_4096 = "0001000000060106100005dc";
// "QQQ000000" followed by "127.0.0.3"
const std::string ACCESS = "515151303030303030"
                           "3132372e302e302e33";

class InboundFramerTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(InboundFramerTest, CutsReadsIntoRequestsAndAccessMessages) {
    // One framer serves all reads of a case, so the first part of a split request is still there
    // when the rest arrives.
    InboundFramer framer;
    std::vector<std::string> pieces;
    for (const std::string& read : GetParam().readsHex) {
        for (const InboundPiece& piece : framer.Feed(HexBytes(read))) {
            pieces.push_back(Describe(piece));
        }
    }
    EXPECT_EQ(pieces, GetParam().piecesHex);
}

// Two hex digits make a byte, so substr(0, 10) is the first five bytes. An unfinished request is
// held back, whereas a five-byte read that is not Modbus comes out at once. ACCESS has 18 bytes;
// with nine more the read has 27, of which 24 are reported and the last three are not. In the last
// case the length field says 5 while six bytes follow it, so the read counts as an access message.
INSTANTIATE_TEST_SUITE_P(
    Reads, InboundFramerTest,
    ::testing::Values(FramingCase{"OneRequest", {IDENTITY_READ}, {"M:" + IDENTITY_READ}},
                      FramingCase{"TwoRequestsInOneRead",
                                  {IDENTITY_READ + WRITE_4096},
                                  {"M:" + IDENTITY_READ, "M:" + WRITE_4096}},
                      FramingCase{"RequestSplitAfterFiveBytes",
                                  {IDENTITY_READ.substr(0, 10), IDENTITY_READ.substr(10)},
                                  {"M:" + IDENTITY_READ}},
                      FramingCase{"RequestSplitInsideTheHeader",
                                  {IDENTITY_READ.substr(0, 6), IDENTITY_READ.substr(6, 4),
                                   IDENTITY_READ.substr(10)},
                                  {"M:" + IDENTITY_READ}},
                      FramingCase{"RequestAndAHalf",
                                  {IDENTITY_READ + WRITE_4096.substr(0, 12), WRITE_4096.substr(12)},
                                  {"M:" + IDENTITY_READ, "M:" + WRITE_4096}},
                      FramingCase{"AccessMessageAfterIdentityRead",
                                  {IDENTITY_READ, ACCESS},
                                  {"M:" + IDENTITY_READ, "A:" + ACCESS}},
                      FramingCase{"RequestAfterAccessMessage",
                                  {ACCESS, WRITE_4096},
                                  {"A:" + ACCESS, "M:" + WRITE_4096}},
                      FramingCase{"LongNonModbusReadIsCutTo24Bytes",
                                  {ACCESS + "414243444546474849"},
                                  {"A:" + ACCESS + "414243444546"}},
                      FramingCase{"ShortNonModbusRead", {"5a52443335"}, {"A:5a52443335"}},
                      FramingCase{"WrongLengthFieldIsNotModbus",
                                  {"000000000005010300110008"},
                                  {"A:000000000005010300110008"}}),
    [](const auto& info) { return info.param.name; });

} // namespace
