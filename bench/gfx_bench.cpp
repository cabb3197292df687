// Drawing costs: one transition frame of each effect, a full-screen sprite and
// the plain layer copy that a transition frame can at best approach, on
// 16- and 32-bit displays of the handheld sizes.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "gfx/fade.h"
#include "gfx/sprite.h"
#include "gfx/video.h"

namespace {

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
  return true;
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
  if (type == 6) f.zoom_alpha = 1;
  if (type == 9) f.direction = 2, f.distance_a = 20;
  f.set_color(255, 255, 255);
  f.start();
}

void BM_fade_frame(benchmark::State& state) {
  int type = (int)state.range(0);
  if (!use_display((int)state.range(1), (int)state.range(2), (int)state.range(3))) {
    state.SkipWithError("no display");
    return;
  }
  class fade f;
  setup(f, type);
  for (auto _ : state) {
    f.counter = 10;  // halfway: every effect draws its most
    f.finished = 0;
    f.maluj();
    benchmark::ClobberMemory();
  }
}

// The zoom's last frames draw layer 1 at full size: its dearest frame.
void BM_zoom_full_size(benchmark::State& state) {
  if (!use_display((int)state.range(0), (int)state.range(1), (int)state.range(2))) {
    state.SkipWithError("no display");
    return;
  }
  class fade f;
  setup(f, 6);
  for (auto _ : state) {
    f.counter = f.duration;
    f.finished = 0;
    f.maluj();
    benchmark::ClobberMemory();
  }
}

// A zoom that starts at full size: halfway it blends layer 1 unscaled, at
// alpha 127, halfway slid in.
void BM_zoom_unscaled_halfway(benchmark::State& state) {
  if (!use_display((int)state.range(0), (int)state.range(1), (int)state.range(2))) {
    state.SkipWithError("no display");
    return;
  }
  class fade f;
  f.zoom_x = f.zoom_y = 1.0;
  f.type = 6, f.duration = 20, f.direction = 1, f.distance_a = 110, f.zoom_alpha = 1;
  f.start();
  for (auto _ : state) {
    f.counter = 10;
    f.finished = 0;
    f.maluj();
    benchmark::ClobberMemory();
  }
}

void BM_layer_copy(benchmark::State& state) {
  if (!use_display((int)state.range(0), (int)state.range(1), (int)state.range(2))) {
    state.SkipWithError("no display");
    return;
  }
  SDL_SetAlpha(screen2[0], 0, 255);
  for (auto _ : state) {
    screen2_screen(0);
    benchmark::ClobberMemory();
  }
}

void BM_sprite_blit(benchmark::State& state) {
  if (!use_display((int)state.range(0), (int)state.range(1), (int)state.range(2))) {
    state.SkipWithError("no display");
    return;
  }
  sprite s;
  s.surface = SDL_DisplayFormat(screen2[1]);
  s.image_w = s.surface->w, s.image_h = s.surface->h;
  for (auto _ : state) {
    s.Blit();
    benchmark::ClobberMemory();
  }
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

BENCHMARK(BM_layer_copy)->Apply(display_args)->ArgNames({"w", "h", "bpp"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sprite_blit)->Apply(display_args)->ArgNames({"w", "h", "bpp"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zoom_full_size)->Apply(display_args)->ArgNames({"w", "h", "bpp"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zoom_unscaled_halfway)->Apply(display_args)->ArgNames({"w", "h", "bpp"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_fade_frame)->Apply(fade_args)->ArgNames({"effect", "w", "h", "bpp"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
