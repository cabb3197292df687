// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the text and particle drawing of one frame: the main menu's six
// centred entries, and five live particle bursts over the board.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/media.h"
#include "app/pacer.h"
#include "app/settings.h"
#include "game/level.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/video.h"

namespace {

bool open_screen(int width, int height, int depth) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) < 0) return false;
  screen = SDL_SetVideoMode(width, height, depth, SDL_SWSURFACE);
  screen_width = width;
  screen_height = height;
  return screen != nullptr;
}

// A picture in the display's format with the colour key of its top-left
// pixel, as the game's sheets are after loading.
SDL_Surface* keyed_sheet(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, 0);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
  // Diagonal strokes: about half of each glyph's pixels are drawn.
  SDL_LockSurface(s);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if ((x + y) % 4 < 2) ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = 0xffffff;
  SDL_UnlockSurface(s);
  SDL_SetColorKey(s, SDL_SRCCOLORKEY, SDL_MapRGB(s->format, 255, 0, 255));
  SDL_Surface* d = SDL_DisplayFormat(s);
  SDL_FreeSurface(s);
  return d;
}

// A font shaped like verdana12 at the given scale: 94 glyphs 5 to 10
// pixels wide and 14 high, a highlighted row 19 lower.
void make_menu_font(Font& f, int scale) {
  int x = 0;
  for (int c = 33; c < 127; c++) {
    int k = c - 33;
    int w = (5 + c % 6) * scale;
    f.glyph_of[c] = (int8_t)k;
    f.glyph_rect[k][0] = x;
    f.glyph_rect[k][1] = 0;
    f.glyph_rect[k][2] = w;
    f.glyph_rect[k][3] = 14 * scale;
    x += w + scale;
  }
  f.glyph_count = 94;
  f.space_width = 5 * scale;
  f.row_height = 19 * scale;
  f.surface = keyed_sheet(x, 2 * f.row_height);
  f.image_w = x;
  f.image_h = 2 * f.row_height;
  f.frame_w = (float)f.image_w;
  f.frame_h = (float)f.image_h;
}

// Opens the display of the case's (depth, scale) arguments at 240 x 320 times the
// scale; skips the case when there is no such video mode.
bool open_case_screen(benchmark::State& state) {
  const int depth = (int)state.range(0), scale = (int)state.range(1);
  if (open_screen(240 * scale, 320 * scale, depth)) return true;
  state.SkipWithError("no video mode");
  return false;
}

const char* const MENU[6] = {"New game", "Continue", "How to play", "Options", "Credits", "Exit"};

void BM_menu_print_line(benchmark::State& state) {
  const int scale = (int)state.range(1);
  if (!open_case_screen(state)) return;
  Font font;
  make_menu_font(font, scale);
  int clicks = 0;
  for (auto _ : state) {
    // As the main menu does each frame: each entry centred, the selected
    // one highlighted, its box tested against the click.
    for (int i = 0; i < 6; i++) {
      font.highlight = i == 2;
      font.y = (float)((120 + 25 * i) * scale);
      font.print_line(MENU[i], ALIGN_CENTER, 0, 0);
      clicks += font.hit(120 * scale, (130 + 25 * i) * scale);
    }
  }
  benchmark::DoNotOptimize(clicks);
  state.SetItemsProcessed(state.iterations() * 6);
  SDL_FreeSurface(font.surface);
  font.surface = nullptr;
}
BENCHMARK(BM_menu_print_line)->Args({16, 1})->Args({32, 1})->Args({16, 2})->Args({32, 2});

void set_up_bursts(int scale) {
  ui_scale = scale;
  frame_rate = 20;
  board_origin_x = board_origin_y = 0;
  particle_sprite.surface = keyed_sheet(30 * scale, 5 * scale);
  particle_sprite.image_w = 30 * scale;
  particle_sprite.image_h = 5 * scale;
  particle_sprite.frame_w = particle_sprite.frame_h = (float)(5 * scale);
  srand(7);
  clear_bursts();
}

void tear_down_bursts() {
  clear_bursts();
  SDL_FreeSurface(particle_sprite.surface);
  particle_sprite.surface = nullptr;
}

// Five bursts started a frame apart and restarted as they run out, so the
// frames measured cover every age of a burst.
void BM_five_bursts_steady(benchmark::State& state) {
  const int scale = (int)state.range(1);
  if (!open_case_screen(state)) return;
  set_up_bursts(scale);
  int cell = 24 * scale;
  long particles = 0;
  int frame = 0;
  for (auto _ : state) {
    if (frame < 5 || burst_life[frame % 5] == 0) burst_over_cell((frame % 5) * 2 * cell, 3 * cell);
    run_bursts();
    age_bursts();
    frame++;
    for (int s = 0; s < 5; s++)
      for (Particle* p = emitters[s].particles; p; p = p->next) particles++;
  }
  state.counters["particles"] = benchmark::Counter((double)particles / (double)state.iterations());
  tear_down_bursts();
}
BENCHMARK(BM_five_bursts_steady)->Args({16, 1})->Args({32, 1})->Args({16, 2})->Args({32, 2});

// The busiest frame: five bursts at the end of their first second, when
// nearly every particle they emit is still alive.
void BM_five_bursts_peak(benchmark::State& state) {
  const int scale = (int)state.range(1);
  if (!open_case_screen(state)) return;
  set_up_bursts(scale);
  int cell = 24 * scale;
  long particles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clear_bursts();
    for (int s = 0; s < 5; s++) burst_over_cell(s * 2 * cell, 3 * cell);
    for (int f = 0; f < 13; f++) {
      run_bursts();
      age_bursts();
    }
    for (int s = 0; s < 5; s++)
      for (Particle* p = emitters[s].particles; p; p = p->next) particles++;
    state.ResumeTiming();
    run_bursts();
  }
  state.counters["particles"] = benchmark::Counter((double)particles / (double)state.iterations());
  tear_down_bursts();
}
BENCHMARK(BM_five_bursts_peak)->Args({16, 1})->Args({32, 1})->Args({16, 2})->Args({32, 2});

}  // namespace
