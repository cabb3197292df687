// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing costs against the true floor: a memcpy of the whole frame from a
// layer onto the display (what moving one display's worth of pixels costs at
// least). Every figure is the median of many runs of the thread's processor
// time, and the floor is timed the same way between those runs, in the same
// run of the program: `x_floor` is the figure over that floor, and `floor_x`
// the floor timed again after the figure over the floor timed before it, a
// sanity line that reads 1 where the machine held still. For each transition
// effect the dearest frame is found by drawing the transition through, frame
// after frame as the game does, and that frame is taken in its place in the
// sequence. On 16- and 32-bit displays of the hand-held and desktop sizes.
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>
#include "app/media.h"
#include "app/pacer.h"
#include "gfx/blit.h"
#include "gfx/fade.h"
#include "gfx/frames.h"
#include "gfx/particles.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "game/level.h"

namespace {

const int RUNS = 41;

double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

template <typename F>
double timed(F&& fn) {
  double t = thread_seconds();
  fn();
  benchmark::ClobberMemory();
  return thread_seconds() - t;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void floor_copy() { memcpy(screen->pixels, screen2[0]->pixels, (size_t)screen->pitch * screen->h); }

// The floor, timed once before and once after each of the figure's runs.
struct Floor {
  std::vector<double> before, after;
  void time() { (before.size() > after.size() ? after : before).push_back(timed(floor_copy)); }
};

// Counters of a figure of median `seconds`: its microseconds, the floor's,
// the ratio, and the floor's ratio to itself.
void report(benchmark::State& state, double seconds, const Floor& f) {
  double fb = median(f.before), fa = median(f.after);
  state.SetIterationTime(seconds);
  state.counters["us"] = seconds * 1e6;
  state.counters["floor_us"] = fb * 1e6;
  state.counters["x_floor"] = fb > 0 ? seconds / fb : 0;
  state.counters["floor_x"] = fb > 0 ? fa / fb : 0;
}

// The median of RUNS timings of fn, with the floor timed around each.
template <typename F>
void measure(benchmark::State& state, F&& fn) {
  std::vector<double> t;
  Floor f;
  for (auto _ : state)
    for (int i = 0; i < RUNS; ++i) {
      f.time();
      t.push_back(timed(fn));
      f.time();
    }
  report(state, median(t), f);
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
  keep_zoomed_layer(false);  // as the game draws the zoom
  return true;
}

bool open_display(benchmark::State& state, int first_arg) {
  if (use_display((int)state.range(first_arg), (int)state.range(first_arg + 1),
                  (int)state.range(first_arg + 2)))
    return true;
  state.SkipWithError("no display");
  return false;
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

// The median time of every frame of the transition, drawn through RUNS
// times, the floor timed around each drawing through.
std::vector<double> frame_medians(class fade& f, Floor& floor, const std::function<void()>& after) {
  std::vector<std::vector<double>> times;
  for (int run = 0; run < RUNS; ++run) {
    floor.time();
    f.start();
    screen2_screen(0);
    for (int c = 1; !f.finished; ++c) {
      if ((int)times.size() < c) times.emplace_back();
      times[c - 1].push_back(timed([&] {
        f.maluj();
        after();
      }));
    }
    floor.time();
  }
  std::vector<double> m;
  for (auto& t : times) m.push_back(median(t));
  return m;
}

// The dearest frame of a transition, as it falls in the sequence.
void dearest_frame(benchmark::State& state, class fade& f, const std::function<void()>& after) {
  std::vector<double> m;
  Floor floor;
  for (auto _ : state) m = frame_medians(f, floor, after);
  int dearest = (int)(std::max_element(m.begin(), m.end()) - m.begin());
  state.counters["frame"] = dearest + 1;
  state.counters["frames"] = (double)m.size();
  report(state, m.empty() ? 0 : m[dearest], floor);
}

void BM_fade_dearest_frame(benchmark::State& state) {
  if (!open_display(state, 1)) return;
  class fade f;
  setup(f, (int)state.range(0));
  dearest_frame(state, f, [] {});
}

// The level banner's zoom (the game's dearest): it comes in from the lower
// right, widening from nothing, fading in, over 20 frames; alone, and as the
// whole frame of the game's screen (the zoom and the flip, on the dummy
// display, with unchanged frames skipped as the game does).
void banner(class fade& f) {
  int scale = screen_width >= 480 ? 2 : 1;
  f.type = 6, f.duration = 20, f.direction = 5;
  f.distance_a = f.distance_b = 120 * scale;
  f.zoom_x = 0.0, f.zoom_y = 1.0, f.zoom_alpha = 1;
  f.start();
}

void BM_banner_zoom_dearest_frame(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  class fade f;
  banner(f);
  dearest_frame(state, f, [] {});
}

void BM_banner_whole_frame(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  class fade f;
  banner(f);
  skip_unchanged_frames(true);
  dearest_frame(state, f, [] {
    flip();
    frame_finished();
  });
  skip_unchanged_frames(false);
}

// The floor itself, timed as everything else: floor_x reads 1.
void BM_memcpy_floor(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  measure(state, floor_copy);
}

// A full-screen layer onto the display, and the same by SDL's own blit.
void BM_layer_copy(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  SDL_SetAlpha(screen2[0], 0, 255);
  measure(state, [] { screen2_screen(0); });
}

void BM_layer_copy_by_sdl(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  SDL_SetAlpha(screen2[0], 0, 255);
  measure(state, [] { SDL_BlitSurface(screen2[0], nullptr, screen, nullptr); });
}

// A full-screen background sprite.
void BM_sprite_blit(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  sprite s;
  s.surface = SDL_DisplayFormat(screen2[1]);
  s.image_w = s.surface->w, s.image_h = s.surface->h;
  measure(state, [&] { s.Blit(); });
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
  measure(state, [&] {
    // Keep all five slots busy, each restarted as it runs out.
    for (int k = 0; k < 5; ++k)
      if (burst_life[k] == 0) burst_over_cell(48 * k, 48 * (frame % 7));
    run_bursts();
    age_bursts();
    ++frame;
  });
  clear_bursts();
  SDL_FreeSurface(particle_sprite.surface);
  particle_sprite.surface = nullptr;
}

// Filling layer 1 with a colour, as a colour fade's start does.
void BM_colour_fill(benchmark::State& state) {
  if (!open_display(state, 0)) return;
  class fade f;
  f.type = 3, f.duration = 20;
  f.set_color(255, 255, 255);
  measure(state, [&] { f.start(); });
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

// One iteration: each figure takes its own RUNS timings inside it.
#define DISPLAY_BENCHMARK(name)                                                               \
  BENCHMARK(name)->Apply(display_args)->ArgNames({"w", "h", "bpp"})->Unit(benchmark::kMicrosecond) \
      ->Iterations(1)->UseManualTime()

DISPLAY_BENCHMARK(BM_memcpy_floor);
DISPLAY_BENCHMARK(BM_layer_copy);
DISPLAY_BENCHMARK(BM_layer_copy_by_sdl);
DISPLAY_BENCHMARK(BM_sprite_blit);
DISPLAY_BENCHMARK(BM_particle_bursts);
DISPLAY_BENCHMARK(BM_colour_fill);
DISPLAY_BENCHMARK(BM_banner_zoom_dearest_frame);
DISPLAY_BENCHMARK(BM_banner_whole_frame);
BENCHMARK(BM_fade_dearest_frame)->Apply(fade_args)->ArgNames({"effect", "w", "h", "bpp"})
    ->Unit(benchmark::kMicrosecond)->Iterations(1)->UseManualTime();

}  // namespace
