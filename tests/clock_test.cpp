// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop clock: monotonic, in step with its microsecond reading, and
// waits that are never cut short; the virtual clock of scripted runs.
#include <gtest/gtest.h>
#include "platform/clock.h"

namespace {

TEST(RealClock, NeverStepsBackwards) {
  clock_use_virtual(false);
  uint32_t last_ms = clock_ticks();
  uint64_t last_us = clock_micros();
  for (int i = 0; i < 200000; ++i) {
    uint64_t us = clock_micros();
    uint32_t ms = clock_ticks();
    ASSERT_GE(ms, last_ms) << "reading " << i;
    ASSERT_GE(us, last_us) << "reading " << i;
    // The millisecond count is the microsecond count cut down, read later.
    ASSERT_GE(ms, (uint32_t)(us / 1000)) << "reading " << i;
    last_ms = ms, last_us = us;
  }
}

// A wait of n ends once the tick count has gone up by n: on the millisecond
// the pacer aimed at, which is at least n - 1 whole milliseconds later.
TEST(RealClock, WaitEndsOnceTheTicksHaveGoneUpByIt) {
  clock_use_virtual(false);
  for (uint32_t ms : {0u, 1u, 3u, 7u, 1u, 2u}) {
    uint32_t before_ms = clock_ticks();
    uint64_t before = clock_micros();
    clock_delay(ms);
    EXPECT_GE(clock_ticks() - before_ms, ms) << ms;
    if (ms > 0) {
      EXPECT_GE(clock_micros() - before, (uint64_t)(ms - 1) * 1000) << ms;
    }
  }
}

TEST(VirtualClock, MovesOnlyByWaitsAndLag) {
  clock_use_virtual(false);
  uint32_t real_before = clock_ticks();
  clock_use_virtual(true);
  EXPECT_EQ(clock_ticks(), 0u);
  clock_delay(50);
  clock_advance(7);
  EXPECT_EQ(clock_ticks(), 57u);
  clock_use_virtual(true);
  EXPECT_EQ(clock_ticks(), 0u) << "starting it again starts at 0";
  clock_use_virtual(false);
  EXPECT_GE(clock_ticks(), real_before) << "the real clock is back, not the virtual one";
}

}  // namespace
