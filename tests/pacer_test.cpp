// SPDX-License-Identifier: GPL-3.0-or-later
// Frame pacing on the virtual clock: waits, late frames, lowering the rate.
#include <gtest/gtest.h>
#include <string>
#include "app/pacer.h"
#include "platform/clock.h"

namespace {

class Pacer : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_use_virtual(true);  // starts at 0, moves only by waits and advance
    set_frame_period(50);
    start_frame_clock();
  }
  void TearDown() override { clock_use_virtual(false); }

  // One frame that takes `work_ms` before end_frame; returns the wait it got.
  uint32_t frame(uint32_t work_ms) {
    clock_advance(work_ms);
    uint32_t before = clock_ticks();
    end_frame();
    return clock_ticks() - before;
  }
  // `count` frames that each overrun the period.
  void late_frames_in_a_row(int count) {
    for (int i = 0; i < count; ++i) EXPECT_EQ(frame(frame_period_ms + 5), 0u);
  }
};

TEST(PacerRate, PeriodGivesTruncatedRate) {
  struct Case { uint32_t period; int32_t rate; } cases[] = {
      {50, 20}, {66, 15}, {67, 14}, {100, 10}, {33, 30}, {16, 62}, {1000, 1}, {1, 1000}};
  for (const Case& c : cases) {
    late_frames = 7;
    set_frame_period(c.period);
    EXPECT_EQ(frame_rate, c.rate) << c.period;
    EXPECT_EQ(frame_period_ms, c.period);
    EXPECT_EQ(late_frames, 0u) << "set_frame_period clears the late count";
  }
  set_frame_period(50);
}

TEST_F(Pacer, StartSetsFirstDeadlineOnePeriodAhead) {
  EXPECT_EQ(frame_rate, 20);
  EXPECT_EQ(frame_deadline, 50u);
}

TEST_F(Pacer, EarlyFrameSleepsToDeadlineWithoutDrift) {
  // Frames of differing work all end on the 50 ms grid.
  uint32_t works[] = {10, 0, 49, 25, 1};
  uint32_t expected_waits[] = {40, 50, 1, 25, 49};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(frame(works[i]), expected_waits[i]) << "frame " << i;
    EXPECT_EQ(clock_ticks(), 50u * (i + 1));
    EXPECT_EQ(frame_deadline, 50u * (i + 2));
    EXPECT_EQ(late_frames, 0u);
  }
}

TEST_F(Pacer, FrameEndingExactlyOnDeadlineIsLate) {
  EXPECT_EQ(frame(50), 0u);
  EXPECT_EQ(late_frames, 1u);
  EXPECT_EQ(frame_deadline, 100u);  // re-based on now (50) + period
}

TEST_F(Pacer, LateFrameRestartsScheduleWithoutCatchingUp) {
  EXPECT_EQ(frame(180), 0u);
  EXPECT_EQ(frame_deadline, 230u);
  EXPECT_EQ(frame(10), 40u);  // the next frame is paced from the new schedule
  EXPECT_EQ(clock_ticks(), 230u);
}

TEST_F(Pacer, TenLateFramesChangeNothingTheEleventhLowersToFifteen) {
  testing::internal::CaptureStderr();
  late_frames_in_a_row(10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(frame_rate, 20);
  EXPECT_EQ(late_frames, 10u);

  testing::internal::CaptureStderr();
  late_frames_in_a_row(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "15\n");
  EXPECT_EQ(frame_rate, 15);
  EXPECT_EQ(frame_period_ms, 66u);
  EXPECT_EQ(late_frames, 0u);
}

TEST_F(Pacer, OneEarlyFrameResetsTheLateCount) {
  late_frames_in_a_row(10);
  EXPECT_GT(frame(0), 0u);
  EXPECT_EQ(late_frames, 0u);
  testing::internal::CaptureStderr();
  late_frames_in_a_row(10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(frame_rate, 20);
}

TEST_F(Pacer, AtTheMinimumEachRunOfLateFramesPrintsFifteenAgain) {
  late_frames_in_a_row(11);
  ASSERT_EQ(frame_rate, 15);
  for (int run = 0; run < 2; ++run) {
    testing::internal::CaptureStderr();
    late_frames_in_a_row(7);  // 7 = 15 / 2: not yet
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    late_frames_in_a_row(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "15\n");
    EXPECT_EQ(frame_rate, 15);
    EXPECT_EQ(frame_period_ms, 66u);
  }
}

TEST_F(Pacer, HigherRatesStepDownByTen) {
  set_frame_period(25);  // 40 frames a second
  start_frame_clock();
  testing::internal::CaptureStderr();
  late_frames_in_a_row(21);  // 21 > 40 / 2
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "30\n");
  EXPECT_EQ(frame_period_ms, 33u);
  EXPECT_EQ(frame_rate, 30);
}

TEST_F(Pacer, DeadlineFarAheadCapsTheWaitAtOnePeriod) {
  frame_deadline = clock_ticks() + 500;
  EXPECT_EQ(frame(0), 50u);
  EXPECT_EQ(frame_deadline, 50u);  // re-based: the clock read 0, plus one period
  EXPECT_EQ(late_frames, 0u);
}

TEST_F(Pacer, DeadlineExactlyOnePeriodAheadIsKept) {
  frame_deadline = clock_ticks() + 50;
  EXPECT_EQ(frame(0), 50u);
  EXPECT_EQ(frame_deadline, 100u);
}

TEST_F(Pacer, FirstFrameAfterSlowLoadingIsOneLateFrame) {
  clock_advance(3000);  // loading the media after the clock started
  testing::internal::CaptureStderr();
  EXPECT_EQ(frame(5), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(late_frames, 1u);
  EXPECT_EQ(frame_rate, 20);
  EXPECT_EQ(frame_deadline, 3005u + 50u);
  EXPECT_EQ(frame(5), 45u);  // back on a fresh schedule
}

}  // namespace
