// SPDX-License-Identifier: GPL-3.0-or-later
// SDL_gfx's nearest-pixel zoom steps.
#include "platform/zoom_steps.h"
#include <cstddef>

void zoom_steps(int from, int to, std::vector<int>& map) {
  map.resize(to > 0 ? (std::size_t)to : 0);
  if (to <= 0) return;
  // The step as SDL_gfx works it out, through single-precision floats.
  int step = (int)(65536.0 * (float)from / (float)to), last = (from << 16) - 1, at = 0;
  for (int i = 0; i < to; ++i) {
    map[i] = at >> 16;
    at += step;
    if (at > last) at = last;
  }
}
