// SPDX-License-Identifier: GPL-3.0-or-later
// The page runs on one thread, and its processor time is the real time.
#include "platform/clock.h"

uint64_t clock_cpu_micros() { return clock_micros(); }
