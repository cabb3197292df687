// SPDX-License-Identifier: GPL-3.0-or-later
// This thread's processor time, from the system.
#include "platform/clock.h"
#include <ctime>

uint64_t clock_cpu_micros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}
