// The millisecond clock. A scripted run swaps SDL's ticks for a virtual clock
// that only moves when the pacer waits or the script says the device lagged,
// so every replay sees the same frame timing however fast the machine is.
#include "platform/clock.h"
#include <SDL/SDL.h>

static bool virtual_clock = false;
static uint32_t virtual_now = 0;

uint32_t clock_ticks() { return virtual_clock ? virtual_now : SDL_GetTicks(); }

void clock_delay(uint32_t ms) {
  if (virtual_clock)
    virtual_now += ms;
  else
    SDL_Delay(ms);
}

void clock_use_virtual(bool on) {
  virtual_clock = on;
  virtual_now = 0;
}

void clock_advance(uint32_t ms) { virtual_now += ms; }
