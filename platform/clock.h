// The millisecond clock: SDL's ticks, or a virtual clock in scripted runs.
#pragma once
#include <cstdint>

uint32_t clock_ticks();
void clock_delay(uint32_t ms);
void clock_use_virtual(bool on);      // virtual clock starts at 0
void clock_advance(uint32_t ms);      // moves the virtual clock (lag)
