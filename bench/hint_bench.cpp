// SPDX-License-Identifier: GPL-3.0-or-later
// The hint on positions of random play of every shipped level (read from the
// media folder's level.txt): how long a whole answer takes, worst and median.
//  - FromCold: each position with nothing remembered from earlier searches.
//  - InPlay: as in the game: per random game, the level is solved while it
//    opens (hint_warm_up), then h is pressed after every move.
// The game spreads a search over frames at hint_frame_budget positions a frame;
// explored_per_ms is what that budget is set from.
//  - SearchFramesOnADenseBoard: the frames of a search that never ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/settings.h"
#include "game/hint.h"
#include "game/level.h"
#include "platform/clock.h"
#include "res/archive.h"
#include "tools/common/random_play.h"

namespace {

const int kGamesPerLevel = 12;

struct Game {
  int level;
  std::vector<PlayedPosition> positions;
};

std::vector<Game> random_games() {
  ui_scale = 1;
  board_origin_x = board_origin_y = 0;
  snprintf(media_folder, sizeof media_folder, "%s", QUINDLE_MEDIA_DIR);
  read_levels();
  std::vector<Game> games;
  for (int level = 1; level <= 30; level++) {
    Board b;
    level_board(level, b);
    for (int k = 0; k < kGamesPerLevel; k++) {
      Game g{level, {}};
      random_playout(b, (uint32_t)(level * 1000 + k), &g.positions);
      // The game leaves a completed level at once: no hint is asked there.
      while (!g.positions.empty() && play_complete(&g.positions.back().s))
        g.positions.pop_back();
      if (!g.positions.empty()) games.push_back(g);
    }
  }
  return games;
}

struct Timings {
  std::vector<double> ms;
  double worst = 0, total = 0;
  long long explored = 0, worst_explored = 0;
  int worst_level = 0;
};

// One whole answer for the position loaded; what it cost.
void time_hint(int level, Timings* t) {
  auto t0 = std::chrono::steady_clock::now();
  hint_begin();
  long long steps = 0;
  while (hint_step(100) == HINT_THINKING) steps++;
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  long long explored = (steps + 1) * 100;  // to within one step
  t->ms.push_back(ms);
  t->total += ms;
  t->explored += explored;
  if (ms > t->worst) {
    t->worst = ms;
    t->worst_explored = explored;
    t->worst_level = level;
  }
}

void report(benchmark::State& state, Timings& t) {
  if (t.ms.empty()) {
    state.SkipWithError("no levels in " QUINDLE_MEDIA_DIR "level.txt");
    return;
  }
  std::sort(t.ms.begin(), t.ms.end());
  state.counters["positions"] = (double)t.ms.size();
  state.counters["worst_ms"] = t.worst;
  state.counters["median_ms"] = t.ms[t.ms.size() / 2];
  state.counters["p99_ms"] = t.ms[t.ms.size() * 99 / 100];
  state.counters["over_20ms"] =
      (double)(t.ms.end() - std::upper_bound(t.ms.begin(), t.ms.end(), 20.0));
  state.counters["worst_level"] = t.worst_level;
  state.counters["worst_explored"] = (double)t.worst_explored;
  state.counters["explored_per_ms"] = t.total > 0 ? (double)t.explored / t.total : 0;
  state.counters["frame_budget"] = (double)hint_frame_budget;
}

void BM_HintFromCold(benchmark::State& state) {
  std::vector<Game> games = random_games();
  Timings t;
  for (auto _ : state)
    for (const Game& g : games)
      for (const PlayedPosition& p : g.positions) {
        hint_reset();
        load_position(p);
        time_hint(g.level, &t);
      }
  report(state, t);
}
BENCHMARK(BM_HintFromCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HintInPlay(benchmark::State& state) {
  std::vector<Game> games = random_games();
  Timings t;
  for (auto _ : state)
    for (const Game& g : games) {
      hint_reset();
      current_level = g.level;
      while (!hint_warm_up(1000000)) {
      }
      for (const PlayedPosition& p : g.positions) {
        load_position(p);
        time_hint(g.level, &t);
      }
    }
  report(state, t);
}
BENCHMARK(BM_HintInPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Frames of searching on a level of all 9s, whose search never ends: the
// level-open solve for 1000 frames, then the hint asked at the start for 1000
// more. Each frame's share is bounded by positions and by processor time
// (hint_frame_micros): worst_ms, p99_ms and median_ms are a frame's real time,
// worst_cpu_ms its processor time.
void BM_SearchFramesOnADenseBoard(benchmark::State& state) {
  ui_scale = 1;
  board_origin_x = board_origin_y = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) level_table[x][y][0] = 9;
  level_table[0][0][0] = CELL_START;
  level_table[9][9][0] = CELL_GOAL;
  current_level = 1;
  std::vector<double> ms;
  double worst_cpu = 0;
  for (auto _ : state) {
    hint_reset();
    for (int frame = 0; frame < 2000; frame++) {
      if (frame == 1000) {
        Board level;
        level_board(1, level);
        PlayedPosition start;
        start_play(level, &start.s);
        load_position(start);
        hint_begin();
      }
      auto t0 = std::chrono::steady_clock::now();
      uint64_t cpu0 = clock_cpu_micros();
      hint_work_for_frame();
      worst_cpu = std::max(worst_cpu, (clock_cpu_micros() - cpu0) / 1000.0);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["frames"] = (double)ms.size();
  state.counters["worst_ms"] = ms.back();
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_cpu_ms"] = worst_cpu;
  state.counters["frame_micros"] = hint_frame_micros;
}
BENCHMARK(BM_SearchFramesOnADenseBoard)->Iterations(1)->Unit(benchmark::kMillisecond);
