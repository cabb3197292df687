// SPDX-License-Identifier: GPL-3.0-or-later
// SDL_gfx's nearest-pixel zoom steps.
#include "platform/zoom_steps.h"
#include <cstddef>

void zoom_steps(int from, int to, std::vector<int>& map) {
  map.resize(to > 0 ? (std::size_t)to : 0);
  if (to <= 0) return;
  // The step as SDL_gfx works it out, through single-precision floats; its
  // running sum, held at the source's end, is i steps or the end, whichever
  // is less (the sum stays below 2^30 for any side SDL makes).
  int step = (int)(65536.0 * (float)from / (float)to), last = (from << 16) - 1;
  for (int i = 0; i < to; ++i) {
    int at = i * step;
    map[i] = (at < last ? at : last) >> 16;
  }
}
