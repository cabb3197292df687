// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing costs against the true floor: a memcpy of the whole frame (what
// moving one display's worth of pixels costs at least). Every figure is also
// given as x_floor, its time over that floor on the same display. For each
// transition effect the dearest frame is found by drawing the transition
// through, frame after frame as the game does, and that frame is measured in
// its place in the sequence. On 16- and 32-bit displays of the hand-held and
// desktop sizes.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/media.h"
#include "app/pacer.h"
#include "gfx/blit.h"
#include "gfx/fade.h"
#include "gfx/particles.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "game/level.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

double floor_seconds = 0;  // the memcpy of the frame on the current display

// The cheapest of many memcpys of the whole frame from layer 0 onto the display.
double measure_floor() {
  size_t bytes = (size_t)screen->pitch * screen->h;
  double best = 1e9;
  for (int i = 0; i < 300; ++i) {
    Clock::time_point t = Clock::now();
    memcpy(screen->pixels, screen2[0]->pixels, bytes);
    benchmark::ClobberMemory();
    best = std::min(best, seconds_since(t));
  }
  return best;
}

// A dummy display of this size and depth with three layers holding busy
// pictures, opened anew only when the size or depth changes.
bool use_display(int w, int h, int bpp) {
  static int cur_w, cur_h, cur_bpp;
  if (screen && w == cur_w && h == cur_h && bpp == cur_bpp) return true;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) return false;
  free_screen2();
  screen = SDL_SetVideoMode(w, h, bpp, SDL_SWSURFACE);
  if (!screen || screen->format->BitsPerPixel != bpp) return false;
  cur_w = w, cur_h = h, cur_bpp = bpp;
  screen_width = w, screen_height = h;
  for (int n = 0; n < 3; ++n) {
    screen2[n] = SDL_DisplayFormat(screen);
    for (int y = 0; y < h; y += 8)
      for (int x = 0; x < w; x += 8) {
        SDL_Rect r = {(Sint16)x, (Sint16)y, 8, 8};
        SDL_FillRect(screen2[n], &r, SDL_MapRGB(screen2[n]->format, x * 3 + n * 80, y * 5, 40 * n));
      }
  }
  prepare_fades();
  prepare_blits(screen->format);
  floor_seconds = measure_floor();
  return true;
}

bool open_display(benchmark::State& state, int first_arg) {
  if (use_display((int)state.range(first_arg), (int)state.range(first_arg + 1),
                  (int)state.range(first_arg + 2)))
    return true;
  state.SkipWithError("no display");
  return false;
}

// The time per iteration over the floor.
void report_floor(benchmark::State& state, double seconds, int64_t iterations) {
  state.counters["x_floor"] = iterations ? seconds / iterations / floor_seconds : 0;
}

// A typical use of each effect, as the screens start them.
void setup(class fade& f, int type) {
  f.type = type;
  f.duration = 20;
  f.direction = 1;
  f.distance_a = 110;
  f.distance_b = 50;
  f.zoom_x = f.zoom_y = 0.0;
  f.zoom_alpha = 0;
  if (type == 2) f.direction = 8;
  if (type == 4) f.direction = 8, f.distance_a = 50;
  if (type == 6) f.zoom_alpha = 1;  // the level banner's zoom
  if (type == 9) f.direction = 2, f.distance_a = 20;
  f.set_color(255, 255, 255);
  f.start();
}

// Draws the transition through once; the time of each frame goes to `times`
// (kept at its lowest) and the time of frame `timed`, if any, is returned.
double play_through(class fade& f, std::vector<double>& times, int timed) {
  f.start();
  screen2_screen(0);
  double at_timed = 0;
  for (int c = 1; !f.finished; ++c) {
    Clock::time_point t = Clock::now();
    f.maluj();
    benchmark::ClobberMemory();
    double s = seconds_since(t);
    if ((int)times.size() < c) times.push_back(s);
    times[c - 1] = std::min(times[c - 1], s);
    if (c == timed) at_timed = s;
  }
  return at_timed;
}

// The dearest frame of an effect, measured where it falls in the transition.
void BM_fade_dearest_frame(benchmark::State& state) {
  if (!open_display(state, 1)) return;
  class fade f;
  setup(f, (int)state.range(0));
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) play_through(f, times, 0);
  int dearest = (int)(std::max_element(times.begin(), times.end()) - times.begin()) + 1;
  double total = 0;
  for (auto _ : state) {
    double s = play_through(f, times, dearest);
    state.SetIterationTime(s);
    total += s;
  }
  state.counters["frame"] = dearest;
  state.counters["frames"] = (double)times.size();
  report_floor(state, total, state.iterations());
}

// The floor itself, as the benchmark library measures it.
void BM_memcpy_floor(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  size_t bytes = (size_t)screen->pitch * screen->h;
  Clock::time_point t = Clock::now();
  for (auto _ : state) {
    memcpy(screen->pixels, screen2[0]->pixels, bytes);
    benchmark::ClobberMemory();
  }
  report_floor(state, seconds_since(t), state.iterations());
}

// A full-screen layer onto the display, and the same by SDL's own blit.
void BM_layer_copy(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  SDL_SetAlpha(screen2[0], 0, 255);
  Clock::time_point t = Clock::now();
  for (auto _ : state) {
    screen2_screen(0);
    benchmark::ClobberMemory();
  }
  report_floor(state, seconds_since(t), state.iterations());
}

void BM_layer_copy_by_sdl(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  SDL_SetAlpha(screen2[0], 0, 255);
  Clock::time_point t = Clock::now();
  for (auto _ : state) {
    SDL_BlitSurface(screen2[0], nullptr, screen, nullptr);
    benchmark::ClobberMemory();
  }
  report_floor(state, seconds_since(t), state.iterations());
}

// A full-screen background sprite.
void BM_sprite_blit(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  sprite s;
  s.surface = SDL_DisplayFormat(screen2[1]);
  s.image_w = s.surface->w, s.image_h = s.surface->h;
  Clock::time_point t = Clock::now();
  for (auto _ : state) {
    s.Blit();
    benchmark::ClobberMemory();
  }
  report_floor(state, seconds_since(t), state.iterations());
}

// Five live bursts, stepped and drawn as in a busy play frame, with a keyed
// particle sheet of the game's make (six 10 x 10 frames).
void BM_particle_bursts(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 60, 10, 8, 0, 0, 0, 0);
  SDL_Color colours[2] = {{0, 0, 0, 0}, {255, 230, 120, 0}};
  SDL_SetColors(sheet, colours, 0, 2);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 60; ++x) ((Uint8*)sheet->pixels)[y * sheet->pitch + x] = (x % 10 + y) % 3 != 0;
  SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, 0);
  particle_sprite.surface = SDL_DisplayFormat(sheet);
  SDL_FreeSurface(sheet);
  particle_sprite.image_w = 60, particle_sprite.image_h = 10;
  particle_sprite.frame_w = particle_sprite.frame_h = 10;
  frame_rate = 20;
  srand(1);
  int frame = 0;
  double total = 0;
  for (auto _ : state) {
    // Keep all five slots busy, each restarted as it runs out.
    for (int k = 0; k < 5; ++k)
      if (burst_life[k] == 0) burst_over_cell(48 * k, 48 * (frame % 7));
    Clock::time_point t = Clock::now();
    run_bursts();
    benchmark::ClobberMemory();
    total += seconds_since(t);
    age_bursts();
    ++frame;
  }
  clear_bursts();
  report_floor(state, total, state.iterations());
  SDL_FreeSurface(particle_sprite.surface);
  particle_sprite.surface = nullptr;
}

// Filling layer 1 with a colour, as a colour fade's start does.
void BM_colour_fill(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  class fade f;
  f.type = 3, f.duration = 20;
  f.set_color(255, 255, 255);
  Clock::time_point t = Clock::now();
  for (auto _ : state) {
    f.start();
    benchmark::ClobberMemory();
  }
  report_floor(state, seconds_since(t), state.iterations());
}

const int sizes[][2] = {{240, 320}, {480, 640}, {800, 600}};

void fade_args(benchmark::internal::Benchmark* b) {
  for (int type = 1; type <= 9; ++type)
    for (auto& s : sizes)
      for (int bpp : {16, 32}) b->Args({type, s[0], s[1], bpp});
}

void display_args(benchmark::internal::Benchmark* b) {
  for (auto& s : sizes)
    for (int bpp : {16, 32}) b->Args({s[0], s[1], bpp});
}

#define DISPLAY_BENCHMARK(name) \
  BENCHMARK(name)->Apply(display_args)->ArgNames({"w", "h", "bpp"})->Unit(benchmark::kMicrosecond)

DISPLAY_BENCHMARK(BM_memcpy_floor);
DISPLAY_BENCHMARK(BM_layer_copy);
DISPLAY_BENCHMARK(BM_layer_copy_by_sdl);
DISPLAY_BENCHMARK(BM_sprite_blit);
DISPLAY_BENCHMARK(BM_particle_bursts);
DISPLAY_BENCHMARK(BM_colour_fill);
BENCHMARK(BM_fade_dearest_frame)->Apply(fade_args)->ArgNames({"effect", "w", "h", "bpp"})
    ->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(0.05);

}  // namespace
