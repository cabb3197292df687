// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of saving the level reached, as the game does when a level is
// completed: a save whose content is unchanged (nothing is written), and the
// two halves of a changed one, the write with its rename (inside the frame)
// and the fsync, at once and as play settles it half a second later.
// The folder is a fresh one in $QUINDLE_BENCH_SAVE_DIR (default /var/tmp), so
// the same run can be pointed at a slow disk.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include "app/settings.h"
#include "res/archive.h"

namespace {

struct SaveFolder {
  SaveFolder() {
    const char* base = getenv("QUINDLE_BENCH_SAVE_DIR");
    std::string pattern = std::string(base ? base : "/var/tmp") + "/quindle-bench-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
      perror(pattern.c_str());
      abort();
    }
    dir = pattern + "/";
    snprintf(media_folder, sizeof media_folder, "%s", dir.c_str());
    choose_save_folder(nullptr, false);
  }
  ~SaveFolder() {
    defer_saves(false);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The level reached never goes down by a save: each timed save first
  // finds level 1 on disk, so it always writes.
  void lower_to_first_level() const {
    FILE* f = fopen((dir + "cont.tll").c_str(), "wb");
    if (!f) return;
    fputs("1", f);
    fclose(f);
  }
  std::string dir;
};

// Runs f, keeps the dearest run in *worst (milliseconds).
template <typename F>
void timed(F f, double* worst) {
  auto start = std::chrono::steady_clock::now();
  f();
  std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  *worst = std::max(*worst, took.count());
}

void BM_SaveUnchanged(benchmark::State& state) {
  SaveFolder folder;
  current_level = 7;
  save_progress();
  for (auto _ : state) save_progress();
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMicrosecond);

// The part of a changed save that stays in the frame.
void BM_SaveChangedWrite(benchmark::State& state) {
  SaveFolder folder;
  defer_saves(true);
  double worst = 0;
  for (auto _ : state) {
    current_level = current_level % 29 + 2;
    timed(save_progress, &worst);
    state.PauseTiming();
    finish_saves();
    folder.lower_to_first_level();
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_SaveChangedWrite)->Unit(benchmark::kMicrosecond)->Iterations(500);

// Making a changed save durable, its fsync: at once (in_play 0),
// or as play does it (in_play 1), the loop settling the saves once a frame,
// 50 ms apart as the pacer sleeps, so the fsync comes after the disk had half
// a second to write the data out. Only that is timed; worst_ms is the dearest
// single call, the most one frame pays.
void BM_SaveMadeDurable(benchmark::State& state) {
  SaveFolder folder;
  defer_saves(true);
  bool in_play = state.range(0) != 0;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    current_level = current_level % 29 + 2;
    folder.lower_to_first_level();
    save_progress();
    state.ResumeTiming();
    if (!in_play) timed(finish_saves, &worst);
    for (int frame = 0; in_play && frame < 10; ++frame) {
      timed(settle_saves, &worst);
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      state.ResumeTiming();
    }
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_SaveMadeDurable)->ArgName("in_play")->Arg(0)->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_SaveMadeDurable)->ArgName("in_play")->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
