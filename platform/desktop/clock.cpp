// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's clock: this thread's processor time from the system, and
// waits that are the caller's own.
#include "platform/clock.h"
#include <ctime>

bool clock_yield_to_browser(uint32_t) { return false; }

uint64_t clock_cpu_micros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}
