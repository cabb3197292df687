// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's forms of the platform differences (see target.h).
// QUINDLE_WEB_ASYNCIFY selects the build whose main loop is the desktop's own,
// unwound by Asyncify.
#include "platform/target.h"
#include <emscripten.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/clock.h"
#include "platform/pad.h"

// The browser's C library starts with the umask 0777, under which a saved
// file gets no permissions at all and cannot be read back; the usual 022 is
// set before any file is written.
[[maybe_unused]] static const mode_t desktop_umask = umask(022);

Uint8 window_state() {
  int away = EM_ASM_INT({ return document.hidden || Module.paused ? 1 : 0; });
  return away ? 0 : SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS | SDL_APPACTIVE;
}

void iconify_window() {
  EM_ASM({ if (Module.pauseGame) Module.pauseGame(); });
}

bool can_end_program() { return false; }

int joysticks() {
  return EM_ASM_INT({
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    return pads.length > 0 && pads[0] ? 1 : 0;
  });
}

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

#ifndef QUINDLE_WEB_ASYNCIFY
static int (*start_up_rest)();

static void finish_start_up(void*) {
  if (start_up_rest() != 0) start_refused();
}

// The page paints at its next animation frame; a hidden page has none, so a
// timer stands in there.
static void picture_shown(void*) {
  static bool gone_on = false;
  if (gone_on) return;
  gone_on = true;
  emscripten_async_call(finish_start_up, nullptr, 0);  // after the paint
}
#endif

// The loading picture's time is the page's first frame (for its benchmark);
// the main loop has not started, and the page waits for it.
int after_first_picture(int (*go_on)()) {
  EM_ASM({
    Module.firstFrameAt = performance.now();
    Module.startUpGoesOn = true;
  });
#ifdef QUINDLE_WEB_ASYNCIFY
  return go_on();  // Asyncify shows it at the first wait
#else
  start_up_rest = go_on;
  emscripten_async_call(picture_shown, nullptr, -1);
  emscripten_async_call(picture_shown, nullptr, 100);
  return 0;
#endif
}

// What the page learns and asks at each frame: the frames run and the time
// of the first of the intro (for its benchmark), a gamepad that has arrived (browsers show
// one only after its first button press, after the page has loaded), and for
// tests Module.breakFrame, which makes the frame fail as a fault would. The
// browser's SDL reads pads only when SDL_Init was given the joystick (its
// SDL_InitSubSystem does nothing): from the first frame on it is told so.
static void begin_frame() {
  EM_ASM({
    Module.framesRun = $0;
    if ($0 == 1) {
      Module.introFrameAt = performance.now();
      SDL.initFlags |= 0x200;  // SDL_INIT_JOYSTICK
    }
    if (Module.breakFrame) throw new Error('this frame was broken on purpose');
  }, ++frames_run);
  if (EM_ASM_INT({ var n = Module.gamepadArrived | 0; Module.gamepadArrived = 0; return n; }))
    open_gamepad();
}

#ifdef QUINDLE_WEB_ASYNCIFY
void run_main_loop(bool (*frame)(), void (*finish)()) {
  EM_ASM({ Module.loopStarted = true; });
  do
    begin_frame();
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
  begin_frame();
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
  EM_ASM({ Module.loopStarted = true; });
  frame_fn = frame;
  finish_fn = finish;
  clock_defer_waits(true);
  emscripten_async_call(next_frame, nullptr, 0);
}
#endif

void tell_page_screen(const char* screen) {
  static char told[32];
  if (strncmp(told, screen, sizeof told - 1) == 0) return;
  snprintf(told, sizeof told, "%s", screen);
  EM_ASM({ Module.screen = UTF8ToString($0); }, told);
}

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
