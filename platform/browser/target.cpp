// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's forms of the platform differences (see target.h).
// QUINDLE_WEB_ASYNCIFY selects the build whose main loop is the desktop's own,
// unwound by Asyncify.
#include "platform/target.h"
#include <emscripten.h>
#include <sys/stat.h>
#include <cstdlib>
#include "platform/clock.h"

// The browser's C library starts with the umask 0777, under which a saved
// file gets no permissions at all and cannot be read back; the usual 022 is
// set before any file is written.
[[maybe_unused]] static const mode_t desktop_umask = umask(022);

Uint8 window_state() {
  int hidden = EM_ASM_INT({ return document.hidden ? 1 : 0; });
  return hidden ? 0 : SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE;
}

void iconify_window() {}

bool surface_needs_lock(SDL_Surface*) { return true; }

bool direct_pixel_paths() { return false; }

// Only the desktop's direct paths ask, and those the browser never takes.
Uint8 surface_alpha(const SDL_Surface*) { return SDL_ALPHA_OPAQUE; }

int surface_offset(const SDL_Surface*) { return 0; }

// The page picks its profile itself (web/page.js).
int desktop_height() { return 0; }

Uint32 surface_colorkey(const SDL_Surface*) { return 0; }

SDL_Surface* display_layer(SDL_Surface* display) { return SDL_DisplayFormatAlpha(display); }

SDL_Surface* convert_picture(SDL_Surface* picture, bool keyed) {
  SDL_Surface* out = SDL_DisplayFormatAlpha(picture);
  if (!out || !keyed) return out;
  // The canvas's pixels are bytes R, G, B, A in memory.
  SDL_LockSurface(out);
  Uint8* p = (Uint8*)out->pixels;
  Uint8 r = p[0], g = p[1], b = p[2];
  for (int y = 0; y < out->h; ++y) {
    Uint8* row = p + y * out->pitch;
    for (int x = 0; x < out->w; ++x, row += 4)
      if (row[0] == r && row[1] == g && row[2] == b) row[3] = 0;
  }
  SDL_UnlockSurface(out);
  return out;
}

static int frames_run = 0;

// For the page and its benchmark: the frames run and the time of the first.
static void count_frame() {
  EM_ASM({
    Module.framesRun = $0;
    if ($0 == 1) Module.firstFrameAt = performance.now();
  }, ++frames_run);
}

#ifdef QUINDLE_WEB_ASYNCIFY
void run_main_loop(bool (*frame)(), void (*finish)()) {
  do
    count_frame();
  while (frame());
  finish();
}
#else
static bool (*frame_fn)();
static void (*finish_fn)();

// One frame, then the next one after the pacer's wait. A hidden page runs no
// frames (its timers are throttled to one a second, which would only lower
// the frame rate); the first frame after it shows is late once and re-bases.
static void next_frame(void*) {
  if (EM_ASM_INT({ return document.hidden ? 1 : 0; })) {
    emscripten_async_call(next_frame, nullptr, 250);
    return;
  }
  // For tests: the page's Module.holdAfterFrame = N holds the game after its
  // N-th frame, so the canvas keeps showing that frame.
  int hold = EM_ASM_INT({ return Module.holdAfterFrame | 0; });
  if (hold > 0 && frames_run >= hold) {
    emscripten_async_call(next_frame, nullptr, 20);
    return;
  }
  count_frame();
  // For tests: Module.slowFrames = MS makes every frame take MS longer, as on
  // a slow device, so the pacer's lowering of the frame rate can be seen.
  EM_ASM({
    var until = performance.now() + (Module.slowFrames | 0);
    while (performance.now() < until) {}
  });
  if (!frame_fn()) {
    finish_fn();
    // A page has no window to close: it says how to play again.
    EM_ASM({ if (Module.gameEnded) Module.gameEnded(); });
    return;
  }
  emscripten_async_call(next_frame, nullptr, (int)clock_take_wait());
}

void run_main_loop(bool (*frame)(), void (*finish)()) {
  frame_fn = frame;
  finish_fn = finish;
  clock_defer_waits(true);
  emscripten_async_call(next_frame, nullptr, 0);
}
#endif

void save_written() {
  EM_ASM({ if (Module.storeSaves) Module.storeSaves(); });
}

const SDL_VideoInfo* video_info() {
  static SDL_VideoInfo info;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  SDL_VideoInfo* sdl = (SDL_VideoInfo*)SDL_GetVideoInfo();  // a new allocation each time
  info = SDL_VideoInfo();
  info.current_w = sdl->current_w;
  info.current_h = sdl->current_h;
  free(sdl);
  return &info;
}

void start_refused() {
  EM_ASM({ if (Module.startRefused) Module.startRefused(); });
}
