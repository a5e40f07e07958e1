/*
 * Tests the timing of a restart without waiting, since the schedule is handed each point in time
 * by its caller. FirmwareReceived tells whether a restart begins, NextDeadline when the next step
 * is due, and Advance which step to take at a given time.
 */
#include "RestartSchedule.h"

#include <gtest/gtest.h>

namespace {

using Clock = RestartSchedule::Clock;
using Step = RestartSchedule::Step;
using std::chrono::milliseconds;

// Any fixed point would do, because the tests use only offsets from it.
const Clock::time_point START{};

// With no plan there is no deadline either, and even 1000 seconds later no step is due.
TEST(RestartScheduleTest, WithoutAPlanAFirmwareStartsNothing) {
    RestartSchedule schedule(std::nullopt);
    EXPECT_FALSE(schedule.FirmwareReceived(START));
    EXPECT_FALSE(schedule.NextDeadline());
    EXPECT_EQ(schedule.Advance(START + milliseconds(1'000'000)), Step::None);
}

// The plan holds the delay and the down time. With 300 and 2000 ms it goes down at 300 and comes
// back at 2300. The checks one millisecond earlier show that a step is taken at its deadline and
// not before.
TEST(RestartScheduleTest, GoesDownAfterTheDelayAndComesBackAfterTheDownTime) {
    RestartSchedule schedule(RestartPlan{milliseconds(300), milliseconds(2000)});
    ASSERT_TRUE(schedule.FirmwareReceived(START));
    EXPECT_EQ(schedule.NextDeadline(), START + milliseconds(300));
    EXPECT_EQ(schedule.Advance(START + milliseconds(299)), Step::None);
    EXPECT_FALSE(schedule.IsDown());

    EXPECT_EQ(schedule.Advance(START + milliseconds(300)), Step::GoDown);
    EXPECT_TRUE(schedule.IsDown());
    EXPECT_EQ(schedule.NextDeadline(), START + milliseconds(2300));
    EXPECT_EQ(schedule.Advance(START + milliseconds(2299)), Step::None);

    EXPECT_EQ(schedule.Advance(START + milliseconds(2300)), Step::ComeBack);
    EXPECT_FALSE(schedule.IsDown());
    EXPECT_FALSE(schedule.NextDeadline());
}

// Advance is called 40 ms late, so the return is due at 40 + 500 = 540 ms and the full down time
// is kept.
TEST(RestartScheduleTest, TheDownTimeCountsFromTheMomentItWentDown) {
    RestartSchedule schedule(RestartPlan{milliseconds(0), milliseconds(500)});
    schedule.FirmwareReceived(START);
    EXPECT_EQ(schedule.Advance(START + milliseconds(40)), Step::GoDown);
    EXPECT_EQ(schedule.NextDeadline(), START + milliseconds(540));
}

// Without a down time there is no deadline once it is down, and a later firmware is turned away as
// well.
TEST(RestartScheduleTest, NeverBackStaysDownForGood) {
    RestartSchedule schedule(RestartPlan{milliseconds(0), std::nullopt});
    schedule.FirmwareReceived(START);
    EXPECT_EQ(schedule.Advance(START), Step::GoDown);
    EXPECT_FALSE(schedule.NextDeadline());
    EXPECT_EQ(schedule.Advance(START + milliseconds(1'000'000)), Step::None);
    EXPECT_TRUE(schedule.IsDown());
    EXPECT_FALSE(schedule.FirmwareReceived(START + milliseconds(1'000'000)));
}

// A firmware at 50 ms, during the delay, does not move the deadline from 100, and one at 150 ms,
// while down, is ignored too. After the return at 200 the schedule is free again, so a firmware at
// 250 is due at 350.
TEST(RestartScheduleTest, AFirmwareDuringARestartStartsNoOther) {
    RestartSchedule schedule(RestartPlan{milliseconds(100), milliseconds(100)});
    ASSERT_TRUE(schedule.FirmwareReceived(START));
    EXPECT_FALSE(schedule.FirmwareReceived(START + milliseconds(50)));
    EXPECT_EQ(schedule.NextDeadline(), START + milliseconds(100));
    EXPECT_EQ(schedule.Advance(START + milliseconds(100)), Step::GoDown);
    EXPECT_FALSE(schedule.FirmwareReceived(START + milliseconds(150)));
    EXPECT_EQ(schedule.Advance(START + milliseconds(200)), Step::ComeBack);

    EXPECT_TRUE(schedule.FirmwareReceived(START + milliseconds(250)));
    EXPECT_EQ(schedule.NextDeadline(), START + milliseconds(350));
}

// Called while down, StayDown removes the return due at 100 ms, so even at 1000 ms no step
// follows.
TEST(RestartScheduleTest, StayDownCancelsTheReturn) {
    RestartSchedule schedule(RestartPlan{milliseconds(0), milliseconds(100)});
    schedule.FirmwareReceived(START);
    schedule.Advance(START);
    schedule.StayDown();
    EXPECT_FALSE(schedule.NextDeadline());
    EXPECT_EQ(schedule.Advance(START + milliseconds(1000)), Step::None);
    EXPECT_TRUE(schedule.IsDown());
}

} // namespace
