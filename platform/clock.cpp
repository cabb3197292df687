// SPDX-License-Identifier: GPL-3.0-or-later
// The millisecond clock. On the desktop it reads the system's monotonic clock
// (SDL 1.2's tick counter now and then reads a millisecond off, which made the
// pacer re-base and show two frames back to back); a scripted run swaps it for
// a virtual clock that only moves when the pacer waits or the script says the
// device lagged, so every replay sees the same frame timing however fast the
// machine is.
#include "platform/clock.h"
#include <cerrno>
#include <ctime>

static bool virtual_clock = false;
static uint32_t virtual_now = 0;
static bool defer_waits = false;  // the browser's main loop waits for us
static uint32_t deferred_wait = 0;

static uint64_t monotonic_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

// Nanoseconds since the first reading, as SDL's ticks count from its start.
static uint64_t origin_ns() {
  static const uint64_t origin = monotonic_ns();
  return origin;
}

static uint64_t since_origin_ns() {
  uint64_t origin = origin_ns();  // taken first: the first reading is then 0
  return monotonic_ns() - origin;
}

uint64_t clock_micros() { return since_origin_ns() / 1000u; }

uint32_t clock_ticks() {
  return virtual_clock ? virtual_now : (uint32_t)(since_origin_ns() / 1000000u);
}

void clock_delay(uint32_t ms) {
  if (virtual_clock) {
    virtual_now += ms;
    return;
  }
  if (defer_waits) {
    deferred_wait += ms;
    return;
  }
  if (clock_yield_to_browser(ms)) return;
  // Until the tick count has gone up by ms: a wait worked out from a reading
  // then ends on the millisecond it aimed at, not up to one later. Sleeping to
  // an absolute time also lets an interrupted sleep resume without drifting.
  uint64_t until = origin_ns() + (since_origin_ns() / 1000000u + ms) * 1000000u;
  timespec t = {(time_t)(until / 1000000000u), (long)(until % 1000000000u)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

void clock_use_virtual(bool on) {
  virtual_clock = on;
  virtual_now = 0;
}

void clock_advance(uint32_t ms) { virtual_now += ms; }

void clock_defer_waits(bool on) { defer_waits = on; }

uint32_t clock_take_wait() {
  uint32_t ms = deferred_wait;
  deferred_wait = 0;
  return ms;
}
