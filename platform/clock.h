// The millisecond clock: the system's monotonic clock, or a virtual clock in
// scripted runs.
#pragma once
#include <cstdint>

uint32_t clock_ticks();               // milliseconds, never stepping backwards
void clock_delay(uint32_t ms);
void clock_use_virtual(bool on);      // virtual clock starts at 0
void clock_advance(uint32_t ms);      // moves the virtual clock (lag)
uint64_t clock_micros();              // real microseconds, for measuring frames
