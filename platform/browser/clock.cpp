// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's clock: the page runs on one thread, and its processor time
// is the real time; the Asyncify build waits in the browser's event loop.
#include "platform/clock.h"
#include <emscripten.h>

uint64_t clock_cpu_micros() { return clock_micros(); }

#ifdef QUINDLE_WEB_ASYNCIFY
bool clock_yield_to_browser(uint32_t ms) {
  emscripten_sleep(ms);
  return true;
}
#else
bool clock_yield_to_browser(uint32_t) { return false; }  // its waits are deferred instead
#endif
