// SPDX-License-Identifier: GPL-3.0-or-later
// The millisecond clock: the system's monotonic clock, or a virtual clock in
// scripted runs.
#pragma once
#include <cstdint>

uint32_t clock_ticks();               // milliseconds, never stepping backwards
void clock_delay(uint32_t ms);
void clock_use_virtual(bool on);      // virtual clock starts at 0
void clock_advance(uint32_t ms);      // moves the virtual clock (lag)
uint64_t clock_micros();              // real microseconds, for measuring frames
// Processor time this thread has used, in microseconds, whatever clock the
// game runs on (in the browser, whose page runs on one thread, real time).
uint64_t clock_cpu_micros();  // platform/desktop/clock.cpp, platform/browser/clock.cpp
// Where the main loop's waits are the browser's own (the Asyncify build),
// waits ms there, the page's event loop running meanwhile, and says true;
// elsewhere false, and the caller sleeps.
bool clock_yield_to_browser(uint32_t ms);
// A main loop driven by the browser cannot sleep: with waits deferred,
// clock_delay only adds up the time, which clock_take_wait hands over (and
// clears) so the loop can ask to be called again when it is over.
void clock_defer_waits(bool on);
uint32_t clock_take_wait();
