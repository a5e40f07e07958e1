// Replies that come late, in two segments, or that look like an answer without being one:
// the batch link must stay in step and never take them for a confirmation.
#include "BatchFaultFixture.h"

#include "res/Messages.h"

namespace {

constexpr const char* kTwoPairs = "4096\n1500\n4097\n7\n";

struct ReplyFaultCase {
    const char* name;
    std::vector<std::string> pcsOptions;
    std::string shown;
    std::vector<WrittenRegister> writesBeforeTheStop; // what the PCS stored, in order
};

void PrintTo(const ReplyFaultCase& faultCase, std::ostream* out) {
    *out << faultCase.name;
}

class BatchReplyFault : public BatchFaultFixture,
                        public ::testing::WithParamInterface<ReplyFaultCase> {};

TEST_P(BatchReplyFault, EndsTheRunAsTheReplyDeserves) {
    WriteList(kTwoPairs);
    StartPcs(GetParam().pcsOptions);
    OpenLink();
    EXPECT_EQ(RunWriter(), std::vector<std::string>{GetParam().shown});
    CloseLink();
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs), GetParam().writesBeforeTheStop);
}

std::vector<std::string> Garbage(const char* hex) {
    return {"--fault", "garbage", "--fault-times", "1", "--garbage-hex", hex};
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BatchReplyFault,
    ::testing::Values(
        ReplyFaultCase{"SplitIntoHeaderAndRest",
                       {"--fault", "split", "--fault-delay-ms", "300"},
                       Messages::BatchComplete,
                       {{4096, 1500}, {4097, 7}}},
        // The first pair is refused by an echo of another register: nothing after it is written.
        ReplyFaultCase{"EchoOfAnotherRegister",
                       Garbage("0000000000060106100105dc"),
                       Messages::BatchFailed,
                       {}},
        // The length field ends the reply: the padding is stray bytes on the link, dropped before
        // the next request, and never a confirmation.
        ReplyFaultCase{"ZeroPaddedException",
                       Garbage("000000000003018602000000"),
                       "4096" + std::string(Messages::WrongRegister),
                       {}},
        ReplyFaultCase{"ExceptionForAnotherFunction",
                       Garbage("000000000003018302"),
                       Messages::BatchFailed,
                       {}},
        ReplyFaultCase{
            "ForeignHeader", Garbage("0001000000060106100005dc"), Messages::BatchFailed, {}},
        ReplyFaultCase{"WellFormedRefusal",
                       Garbage("000000000003018602"),
                       "4096" + std::string(Messages::WrongRegister),
                       {}}),
    [](const ::testing::TestParamInfo<ReplyFaultCase>& info) { return info.param.name; });

using BatchLateReply = BatchFaultFixture;

// The first reply comes after the 3 s limit; the run fails there, and the next run over the
// same link must not take that reply for its own.
TEST_F(BatchLateReply, FailsThatRunAndLeavesTheNextOneInStep) {
    WriteList(kTwoPairs);
    StartPcs({"--fault", "late", "--fault-times", "1", "--fault-delay-ms", "3500"});
    OpenLink();
    EXPECT_EQ(RunWriter(), std::vector<std::string>{Messages::BatchFailed});
    ASSERT_TRUE(m_pcs->WaitForEvent("reply", std::chrono::seconds(5)));
    WriteList("4098\n11\n4099\n12\n");
    EXPECT_EQ(RunWriter(), std::vector<std::string>{Messages::BatchComplete});
    CloseLink();
    m_pcs->Stop();
    EXPECT_EQ(WritesSeenBy(*m_pcs),
              (std::vector<WrittenRegister>{{4096, 1500}, {4098, 11}, {4099, 12}}));
}

using BatchStopFromListener = BatchFaultFixture;

// A stop from within the report of a write ends the run there: no further request, and no end
// reported for it.
TEST_F(BatchStopFromListener, EndsTheRunThereAndTheNextRunWritesItsOwn) {
    WriteList("4096\n1\n4097\n2\n4098\n3\n");
    StartPcs();
    OpenLink();
    StopOnWrite(1);
    StartRun();
    ASSERT_TRUE(WaitUntil([this] { return WritesReported() >= 1; }, std::chrono::seconds(10)));
    // A new link and a whole run of the same session come after anything the stopped run
    // could still have done.
    OpenLink();
    WriteList("4099\n9\n");
    EXPECT_EQ(RunWriter(), std::vector<std::string>{Messages::BatchComplete});
    CloseLink();
    m_pcs->Stop();
    EXPECT_EQ(RunsFinished(), 1);
    EXPECT_EQ(WritesReported(), 2);
    EXPECT_EQ(WritesSeenBy(*m_pcs), (std::vector<WrittenRegister>{{4096, 1}, {4099, 9}}));
}

} // namespace
