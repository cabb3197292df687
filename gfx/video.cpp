// SPDX-License-Identifier: GPL-3.0-or-later
// The display and its three off-screen layers, and the copies between them.
#include "gfx/video.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "gfx/blit.h"
#include "gfx/frames.h"
#include "platform/events.h"
#include "platform/target.h"
#include "res/sound.h"

SDL_Surface* screen = nullptr;
SDL_Surface* screen2[3] = {nullptr, nullptr, nullptr};
int screen_width = 0, screen_height = 0;
static int mode_depth = 0;  // the depth the first mode was opened with

int video_depth(int display_bpp) {
  if (display_bpp > 8) return display_bpp;
  fprintf(stderr, "forced 16 bpp mode\n");
  return 16;
}

int video_mode_height(int width, int height, int current_w, int current_h, bool full_screen) {
  // A square display gets a square mode; a display that reports no size
  // (the dummy driver says 0 x 0) is no square display. The current size is
  // the desktop's, which says nothing about a window on it: a window keeps
  // the size asked for.
  if (full_screen && current_w > 0 && current_w == current_h) return width;
  return height;
}

Uint32 first_mode_flags(int full_screen) {
  Uint32 flags = SDL_HWSURFACE | SDL_ASYNCBLIT;
  // Only the FullScreen option takes over the desktop: a small game in a
  // window must not change the desktop's screen mode.
  if (full_screen == 1) flags |= SDL_FULLSCREEN;
  return flags;
}

// Full screen on a desktop of another size: the desktop keeps its own mode,
// and `screen` is a picture of the game's size that flip() scales onto the
// real display by the largest whole step that fits, centred on black, so
// every pixel stays a sharp square. Null when `screen` is the display.
static SDL_Surface* scaled_display = nullptr;
static FullScreenFit fit = {1, 0, 0};
static int desktop_w = 0, desktop_h = 0;  // the desktop's size before the first mode

FullScreenFit full_screen_fit(int width, int height, int desktop_width, int desktop_height) {
  FullScreenFit f = {0, 0, 0};
  if (width <= 0 || height <= 0 || desktop_width < width || desktop_height < height) return f;
  f.scale = desktop_width / width < desktop_height / height ? desktop_width / width
                                                            : desktop_height / height;
  f.x = (desktop_width - f.scale * width) / 2;
  f.y = (desktop_height - f.scale * height) / 2;
  return f;
}

// A mode of the game's size, or in full screen the desktop's with the game's
// picture scaled onto it. The desktop's size is known on a real display only;
// a desktop of the game's own size takes the plain mode.
static SDL_Surface* open_mode(int depth, Uint32 flags) {
  if (scaled_display) SDL_FreeSurface(screen);  // the picture; the display is SDL's
  scaled_display = nullptr;
  fit = {1, 0, 0};
  FullScreenFit f = full_screen_fit(screen_width, screen_height, desktop_w, desktop_h);
  bool scaled = (flags & SDL_FULLSCREEN) && direct_pixel_paths() && f.scale > 0 &&
                (desktop_w != screen_width || desktop_h != screen_height);
  SDL_Surface* real = scaled ? SDL_SetVideoMode(desktop_w, desktop_h, depth, flags) : nullptr;
  if (real) {
    const SDL_PixelFormat* pf = real->format;
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, screen_height,
                                                pf->BitsPerPixel, pf->Rmask, pf->Gmask,
                                                pf->Bmask, pf->Amask);
    if (picture) {
      scaled_display = real;
      fit = f;
      SDL_FillRect(real, nullptr, SDL_MapRGB(pf, 0, 0, 0));
      return picture;
    }
  }
  return SDL_SetVideoMode(screen_width, screen_height, depth, flags);
}

bool display_is_scaled() { return scaled_display != nullptr; }

bool display_full_screen() {
  SDL_Surface* shown = scaled_display ? scaled_display : screen;
  return shown && (shown->flags & SDL_FULLSCREEN);
}

void display_to_game(int* x, int* y) {
  if (!scaled_display) return;
  int gx = (*x - fit.x) / fit.scale, gy = (*y - fit.y) / fit.scale;
  // A click on the black border counts at the picture's nearest edge.
  *x = gx < 0 ? 0 : gx >= screen_width ? screen_width - 1 : gx;
  *y = gy < 0 ? 0 : gy >= screen_height ? screen_height - 1 : gy;
}

// The game's picture onto the real display, each pixel a square of
// fit.scale pixels: a row is widened once and copied fit.scale times.
static void show_scaled() {
  SDL_Surface* from = screen;
  SDL_Surface* onto = scaled_display;
  int bpp = from->format->BytesPerPixel, k = fit.scale;
  if (SDL_MUSTLOCK(onto) && SDL_LockSurface(onto) < 0) return;
  size_t wide = (size_t)from->w * k * bpp;
  for (int y = 0; y < from->h; ++y) {
    const Uint8* s = (const Uint8*)from->pixels + (size_t)y * from->pitch;
    Uint8* first = (Uint8*)onto->pixels + (size_t)(fit.y + y * k) * onto->pitch + (size_t)fit.x * bpp;
    Uint8* d = first;
    for (int x = 0; x < from->w; ++x, s += bpp)
      for (int i = 0; i < k; ++i, d += bpp) memcpy(d, s, bpp);
    for (int i = 1; i < k; ++i) memcpy(first + (size_t)i * onto->pitch, first, wide);
  }
  if (SDL_MUSTLOCK(onto)) SDL_UnlockSurface(onto);
}

SDL_Surface* set_video_mode(int width, int height, int depth, Uint32 flags) {
  SDL_Surface* mode = SDL_SetVideoMode(width, height, depth, flags);
  if (mode && depth == 0) {
    int own = mode->format->BitsPerPixel;
    depth = video_depth(own);
    if (depth != own) mode = SDL_SetVideoMode(width, height, depth, flags);
  }
  if (mode) mode_depth = depth;
  return mode;
}

int video_openings;

void open_video(const char* caption, int width, int height, int full_screen) {
  screen_width = width;
  screen_height = height;
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    fprintf(stderr, "Couldn't initialize SDL_VIDEO: %s\n", SDL_GetError());
    // A display still coming up (an X server that starts with the session)
    // may answer a moment later.
    for (int tries = 0; tries < 3 && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0; ++tries)
      SDL_Delay(50);
  }
  speaker.open(22050, 16, true, 1, 16);
  // On purpose, as the hand-held's video start did: a second opening beside
  // the gamepad's own (platform/pad).
  if (joysticks() > 0 && SDL_JoystickOpen(0) == nullptr)
    fprintf(stderr, "Couldn't open joystick 0: %s\n", SDL_GetError());

  // Without video SDL knows no display: the mode then takes the depth SDL
  // opens it with, the display's own, rather than a guessed one that every
  // flip would have to convert.
  const SDL_VideoInfo* info = video_info();
  // The browser's SDL reports no pixel format: its canvas is always 32-bit.
  int depth = !info ? 0 : info->vfmt ? video_depth(info->vfmt->BitsPerPixel) : 32;
  Uint32 flags = first_mode_flags(full_screen);
  if (info)
    screen_height = video_mode_height(screen_width, screen_height, info->current_w,
                                      info->current_h, (flags & SDL_FULLSCREEN) != 0);

  // Without a video subsystem SDL 1.2 cannot even be asked (it would crash);
  // SDL_SetVideoMode below then fails with SDL's reason.
  if (SDL_WasInit(SDL_INIT_VIDEO) &&
      SDL_VideoModeOK(screen_width, screen_height, depth, flags) == 0) {
    fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", screen_width, screen_height,
            depth, SDL_GetError());
    flags &= SDL_FULLSCREEN;  // the same mode in system memory
  }
  if (info && info->current_w > 0 && info->current_h > 0)
    desktop_w = info->current_w, desktop_h = info->current_h;
  screen = (flags & SDL_FULLSCREEN) && depth > 0 ? open_mode(depth, flags) : nullptr;
  if (screen)
    mode_depth = depth;
  else
    screen = set_video_mode(screen_width, screen_height, depth, flags);
  if (!screen) {
    fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", screen_width, screen_height,
            depth, SDL_GetError());
    exit(1);
  }
  for (int n = 0; n < 3; ++n) {
    screen2[n] = display_layer(screen);
    if (!screen2[n]) {
      fprintf(stderr, "Couldn't create screen layer %d: %s\n", n, SDL_GetError());
      exit(1);
    }
  }
  keep_unused_events_out();
  SDL_WM_SetCaption(caption, nullptr);
  video_openings++;
}

void reopen_video(const char* caption, int full_screen) {
  picture_changed();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The depth of the first mode, so the display keeps the layers' format (the
  // display's own depth, unless that was 8 bits or less and forced to 16).
  Uint32 flags = SDL_HWSURFACE | SDL_ASYNCBLIT | (full_screen ? SDL_FULLSCREEN : 0);
  screen = open_mode(mode_depth, flags);
  if (!screen) screen = open_mode(mode_depth, flags & SDL_FULLSCREEN);
  if (!screen) {
    // Nothing could be drawn any more: end as a failed start-up does.
    fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", screen_width, screen_height,
            mode_depth, SDL_GetError());
    exit(1);
  }
  SDL_WM_SetCaption(caption, nullptr);
  video_openings++;
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  // After the video start-up: the compatibility library over SDL 2 sets
  // every event back to reported there, even with video already up.
  keep_unused_events_out();
}

void flip() {
  if (!frame_needs_flip()) return;  // the display shows this frame already
  if (scaled_display) show_scaled();
  if (SDL_Flip(scaled_display ? scaled_display : screen) == -1) fprintf(stderr, "No flip");
  frame_flipped();
}

void screen_screen2(int n) {
  SDL_Rect to = {0, 0, 0, 0};
  if (blit_surface(screen, nullptr, screen2[n], &to) < 0)
    fprintf(stderr, "Blit error: screen_screen2(int n)\n");
}

// A layer's picture as its size says. zoomSurface makes its pictures two rows
// taller and then lowers their height; on the compatibility library over SDL 2
// a blit of the whole surface would still draw those empty rows.
static SDL_Rect whole(const SDL_Surface* s) {
  return {0, 0, (Uint16)(s ? s->w : 0), (Uint16)(s ? s->h : 0)};
}

void screen2_screen(int n) {
  SDL_Rect to = {0, 0, 0, 0}, from = whole(screen2[n]);
  if (blit_surface(screen2[n], &from, screen, &to) < 0)
    fprintf(stderr, "Blit error: screen2_screen(int n)");
}

void screen2_screen(int n, int pos_x, int pos_y) {
  SDL_Rect to = {(Sint16)pos_x, (Sint16)pos_y, 0, 0}, from = whole(screen2[n]);
  if (blit_surface(screen2[n], &from, screen, &to) < 0)
    fprintf(stderr, "Blit error: screen2_screen(int n, int pos_x, int pos_y)");
}

void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1) {
  SDL_Rect from = {(Sint16)x, (Sint16)y, (Uint16)x1, (Uint16)y1};
  SDL_Rect to = {(Sint16)pos_x, (Sint16)pos_y, 0, 0};
  if (blit_surface(screen2[n], &from, screen, &to) < 0)
    fprintf(stderr,
            "Blit error: screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, "
            "int y1)");
}

void free_screen2() {
  for (int n = 0; n < 3; ++n) {
    if (screen2[n]) SDL_FreeSurface(screen2[n]);
    screen2[n] = nullptr;
  }
}

void put_pixel(int x, int y, Uint32 pixel, SDL_Surface* surface) {
  if (x < 0 || x >= surface->w || y < 0 || y >= surface->h) return;
  if (surface == screen)
    display_touched();
  else
    picture_changed();
  int bpp = surface->format->BytesPerPixel;
  Uint8* p = (Uint8*)surface->pixels + y * surface->pitch + x * bpp;
  switch (bpp) {
    case 1: *p = (Uint8)pixel; break;
    case 2: *(Uint16*)p = (Uint16)pixel; break;
    case 3:
      p[0] = pixel & 0xff;
      p[1] = (pixel >> 8) & 0xff;
      p[2] = (pixel >> 16) & 0xff;
      break;
    case 4: *(Uint32*)p = pixel; break;
    default: break;
  }
}

void lock_surface(SDL_Surface* surface) {
  if (surface_needs_lock(surface) && SDL_LockSurface(surface) < 0)
    fprintf(stderr, "Can't lock screen: %s\n", SDL_GetError());
}

void unlock_surface(SDL_Surface* surface) {
  if (surface_needs_lock(surface)) SDL_UnlockSurface(surface);
}
