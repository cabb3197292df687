// Cost of saving the level reached, as the game does when a level is
// completed: a save whose content is unchanged (nothing is written), and the
// two halves of a changed one, the write (inside the frame) and the fsync
// with the rename (after the frame is shown, in the pacer's idle time).
// The folder is a fresh one in $QUINDLE_BENCH_SAVE_DIR (default /var/tmp), so
// the same run can be pointed at a slow disk.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "app/app.h"
#include "app/settings.h"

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
  std::string dir;
};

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
  for (auto _ : state) {
    current_level = current_level % 29 + 2;
    save_progress();
    state.PauseTiming();
    finish_saves();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveChangedWrite)->Unit(benchmark::kMicrosecond);

// What the frame's idle time pays: the fsync and the rename; worst_ms is
// the dearest single one.
void BM_SaveChangedFinish(benchmark::State& state) {
  SaveFolder folder;
  defer_saves(true);
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    current_level = current_level % 29 + 2;
    save_progress();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    finish_saves();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    worst = std::max(worst, took.count());
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_SaveChangedFinish)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
