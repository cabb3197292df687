// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures on 24- and 32-bit displays, as fuzz_picture does them on 16 bits:
// through the sprite loader, loose and as an archive member, converted to the
// display's format and drawn whole, by frames, in parts and blended. The
// display is opened at each depth in turn for every input, so a picture meets
// both pixel formats the desktop gives.
#include <SDL/SDL.h>
#include <cstdlib>
#include "fuzz/fuzz.h"
#include "gfx/blit.h"
#include "gfx/video.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int depth : {24, 32}) {
    // The pictures take the display's format: loaded again at each depth.
    screen = SDL_SetVideoMode(96, 64, depth, SDL_SWSURFACE);
    if (!screen || screen->format->BitsPerPixel != depth) abort();
    prepare_blits(screen->format);
    fuzz_pictures(data, size);
  }
  return 0;
}
