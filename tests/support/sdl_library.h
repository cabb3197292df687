// SPDX-License-Identifier: GPL-3.0-or-later
// Which SDL 1.2 library the tests run on, and what its dummy display reports,
// for the few expectations that differ between the classic library and the
// compatibility library over SDL 2 (which calls itself 1.2.50 and later).
#pragma once
#include <SDL/SDL.h>

inline bool over_sdl2() { return SDL_Linked_Version()->patch >= 50; }

// The bits per pixel of the dummy display before any mode is set: 8 on the
// classic library, 32 on the one over SDL 2. Video is started and stopped.
inline int dummy_display_bpp() {
  bool was_up = SDL_WasInit(SDL_INIT_VIDEO);
  if (!was_up && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) return 0;
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  int bpp = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
  if (!was_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return bpp;
}
