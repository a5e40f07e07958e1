/*
 * Exercises the policy that decides how many firmware bytes may be read at a given moment. A test
 * asks Allowance for the permitted count, reports what was read through Consumed, and looks at
 * ResumeAt or DropReached for what follows. Times are passed in as offsets from START, so the
 * tests check exact milliseconds without waiting.
 */
#include "FirmwareReadPolicy.h"

#include <gtest/gtest.h>

namespace {

using Clock = FirmwareReadPolicy::Clock;
using std::chrono::milliseconds;

const Clock::time_point START = Clock::time_point{} + std::chrono::hours(1);

ReadLimits PauseAfter(std::uint64_t bytes, milliseconds pause) {
    ReadLimits limits;
    limits.pauseAfter = bytes;
    limits.pause = pause;
    return limits;
}

ReadLimits DropAfter(std::uint64_t bytes) {
    ReadLimits limits;
    limits.dropAfter = bytes;
    return limits;
}

ReadLimits ReadRate(std::uint64_t bytesPerSecond) {
    ReadLimits limits;
    limits.bytesPerSecond = bytesPerSecond;
    return limits;
}

// The allowance shrinks from 1000 to 600 so that a read cannot run past the pause point. Once the
// pause is over, the allowance exceeds 1000, so the old limit no longer applies.
TEST(FirmwareReadPolicyTest, PauseStartsExactlyAtTheGivenCountAndEndsAfterItsLength) {
    FirmwareReadPolicy policy(PauseAfter(1000, milliseconds(300)), START);
    ASSERT_EQ(policy.Allowance(START), 1000U);
    policy.Consumed(400, START);
    ASSERT_EQ(policy.Allowance(START), 600U);
    policy.Consumed(600, START);
    EXPECT_EQ(policy.Allowance(START + milliseconds(299)), 0U);
    EXPECT_EQ(policy.ResumeAt(), START + milliseconds(300));
    EXPECT_GT(policy.Allowance(START + milliseconds(300)), 1000U);
}

// Nothing is consumed here, so the pause is counted from the time given to the constructor.
TEST(FirmwareReadPolicyTest, PauseAfterZeroBytesPausesFromTheStart) {
    FirmwareReadPolicy policy(PauseAfter(0, milliseconds(200)), START);
    EXPECT_EQ(policy.Allowance(START + milliseconds(199)), 0U);
    EXPECT_GT(policy.Allowance(START + milliseconds(200)), 0U);
}

TEST(FirmwareReadPolicyTest, DropIsReachedAtExactlyTheGivenCount) {
    FirmwareReadPolicy policy(DropAfter(1000), START);
    EXPECT_EQ(policy.Allowance(START), 1000U);
    policy.Consumed(999, START);
    EXPECT_FALSE(policy.DropReached());
    EXPECT_EQ(policy.Allowance(START), 1U);
    policy.Consumed(1, START);
    EXPECT_TRUE(policy.DropReached());
    EXPECT_EQ(policy.Allowance(START + std::chrono::seconds(1)), 0U);
}

TEST(FirmwareReadPolicyTest, DropAfterZeroIsReachedOnConnecting) {
    const FirmwareReadPolicy policy(DropAfter(0), START);
    EXPECT_TRUE(policy.DropReached());
}

// At 5000 bytes a second, 100 bytes last 20 ms, which is when the next bite is due. The following
// 10 bytes last 2 ms, hence the resume time of 20 + 2 = 22 ms.
TEST(FirmwareReadPolicyTest, SlowReaderTakesSmallBitesPacedToItsRate) {
    FirmwareReadPolicy policy(ReadRate(5000), START);
    ASSERT_EQ(policy.Allowance(START), 100U);
    policy.Consumed(100, START);
    EXPECT_EQ(policy.Allowance(START + milliseconds(19)), 0U);
    EXPECT_EQ(policy.Allowance(START + milliseconds(20)), 100U);
    policy.Consumed(10, START + milliseconds(20));
    EXPECT_EQ(policy.ResumeAt(), START + milliseconds(22));
}

// In 20 ms this rate yields only 0.2 bytes, yet the allowance is one byte, so the reader still
// makes progress.
TEST(FirmwareReadPolicyTest, VerySlowReaderReadsSingleBytes) {
    FirmwareReadPolicy policy(ReadRate(10), START);
    EXPECT_EQ(policy.Allowance(START), 1U);
    policy.Consumed(1, START);
    EXPECT_EQ(policy.ResumeAt(), START + milliseconds(100));
}

} // namespace
