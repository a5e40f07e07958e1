// The PCS closes the batch link, stalls, or answers with bytes that are no reply, at every
// position of a list of a hundred pairs.
#include "BatchFaultFixture.h"

#include "ProcessMeasures.h"
#include "frames/ModbusConstants.h"
#include "res/Messages.h"

namespace {

constexpr int kPairs = 100;
constexpr int kFirstRegister = 4096;

struct LinkFaultCase {
    std::string name;
    std::vector<std::string> pcsOptions;
    std::vector<int> positions; // the requests, counted from 0, that meet the fault
};

void PrintTo(const LinkFaultCase& faultCase, std::ostream* out) {
    *out << faultCase.name;
}

std::vector<int> EveryPosition() {
    std::vector<int> positions;
    for (int position = 0; position < kPairs; ++position)
        positions.push_back(position);
    return positions;
}

// Values are never 0x5A5A, the echo the garbage below would carry.
std::vector<WrittenRegister> HundredPairs() {
    std::vector<WrittenRegister> pairs;
    for (int index = 0; index < kPairs; ++index)
        pairs.push_back({kFirstRegister + index, 1000 + index});
    return pairs;
}

std::string ListOf(const std::vector<WrittenRegister>& pairs) {
    std::string list;
    for (const WrittenRegister& pair : pairs)
        list += std::to_string(pair.address) + "\n" + std::to_string(pair.value) + "\n";
    return list;
}

class BatchLinkFault : public BatchFaultFixture,
                       public ::testing::WithParamInterface<LinkFaultCase> {};

TEST_P(BatchLinkFault, RunStopsThereWithTheFailureAndClosesTheList) {
    const std::vector<WrittenRegister> pairs = HundredPairs();
    WriteList(ListOf(pairs));
    for (const int position : GetParam().positions) {
        SCOPED_TRACE("fault at request " + std::to_string(position));
        std::vector<std::string> options = GetParam().pcsOptions;
        options.insert(options.end(), {"--fault-from", std::to_string(position)});
        StartPcs(options);
        OpenLink();
        const std::size_t descriptorsBefore = OpenDescriptorCount();
        const std::vector<std::string> shown = RunWriter();
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
        EXPECT_EQ(shown, std::vector<std::string>{Messages::BatchFailed});
        EXPECT_EQ(BytesSentOnLink(), (position + 1) * MODBUS_REQUEST_SIZE);
        CloseLink();
        m_pcs->Stop();
        EXPECT_EQ(WritesSeenBy(*m_pcs),
                  std::vector<WrittenRegister>(pairs.begin(), pairs.begin() + position));
        EXPECT_EQ(RequestsSeenBy(*m_pcs), static_cast<std::size_t>(position) + 1);
        if (HasFailure())
            break;
    }
}

const LinkFaultCase kLinkFaults[] = {
    {"PcsClosesTheLink", {"--fault", "close-on-request"}, EveryPosition()},
    {"GarbageReply",
     {"--fault", "garbage", "--garbage-hex", "5a5a5a5a5a5a5a5a5a5a5a5a"},
     EveryPosition()},
    // Each of these waits out the 3 s reply limit: the rest of a reply may still be coming.
    {"ShortReply",
     {"--fault", "garbage", "--garbage-hex", "0000000000060106"},
     {0, kPairs / 2, kPairs - 1}},
    {"OversizedReply",
     {"--fault", "garbage", "--garbage-hex", "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a"},
     EveryPosition()},
    // Each of these waits out the 3 s reply limit.
    {"PcsStalls", {"--fault", "silent"}, {0, kPairs / 2, kPairs - 1}},
};

INSTANTIATE_TEST_SUITE_P(Faults, BatchLinkFault, ::testing::ValuesIn(kLinkFaults),
                         [](const ::testing::TestParamInfo<LinkFaultCase>& info) {
                             return info.param.name;
                         });

} // namespace
