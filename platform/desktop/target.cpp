// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's forms of the platform differences (see target.h): each the
// plain SDL call, or the plain loop, it stands for.
#include "platform/target.h"

Uint8 window_state() { return SDL_GetAppState(); }

void iconify_window() { SDL_WM_IconifyWindow(); }

bool can_end_program() { return true; }

int joysticks() { return SDL_NumJoysticks(); }

bool surface_needs_lock(SDL_Surface* s) {
  return surface_offset(s) != 0 || (s->flags & (SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RLEACCEL));
}

bool direct_pixel_paths() { return true; }

Uint8 surface_alpha(const SDL_Surface* s) { return s->format->alpha; }

int surface_offset(const SDL_Surface* s) { return s->offset; }

const SDL_VideoInfo* video_info() {
  return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetVideoInfo() : nullptr;
}

int desktop_height() {
  bool was_up = SDL_WasInit(SDL_INIT_VIDEO);
  // A display still coming up (an X server that starts with the session)
  // may answer a moment later, as at the video start-up.
  for (int tries = 0; !was_up && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0; ++tries) {
    if (tries == 3) return 0;
    SDL_Delay(50);
  }
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  int height = info ? info->current_h : 0;
  if (!was_up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return height > 0 ? height : 0;
}

Uint32 surface_colorkey(const SDL_Surface* s) { return s->format->colorkey; }

SDL_Surface* display_layer(SDL_Surface* display) { return SDL_DisplayFormat(display); }

SDL_Surface* convert_picture(SDL_Surface* picture, bool keyed) {
  // Only a palette picture has a colour to spare: its top-left pixel's index.
  if (keyed && picture->format->palette)
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, *(Uint8*)picture->pixels);
  return SDL_DisplayFormat(picture);
}

int after_first_picture(int (*go_on)()) { return go_on(); }

void run_main_loop(bool (*frame)(), void (*finish)()) {
  while (frame()) {
  }
  finish();
}

void tell_page_screen(const char*) {}

void save_written() {}

void start_refused() {}
