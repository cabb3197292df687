// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the tools of the build: the media generator making one profile's
// folder, and the solver proving the thirty shipped levels. The tests check
// what they make; how long it takes is measured here.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tools/common/level_design.h"
#include "game/solver.h"

namespace {

void BM_generate_media(benchmark::State& state, const char* profile) {
  char scratch[] = "/tmp/quindle-bench-XXXXXX";
  if (!mkdtemp(scratch)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string cmd = std::string(QUINDLE_BUILD_DIR "/tools/mediagen --config ") + profile +
                    " --content " QUINDLE_SOURCE_DIR "/content --out " + scratch +
                    "/media > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("the generator failed");
  std::system((std::string("rm -rf ") + scratch).c_str());
}
BENCHMARK_CAPTURE(BM_generate_media, desktop, "desktop")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_generate_media, tall, "tall")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_solve_shipped_levels(benchmark::State& state) {
  static LevelDesign levels[LEVEL_COUNT];
  int count = 0;
  char err[256] = "";
  if (!read_design_file(QUINDLE_SOURCE_DIR "/content/levels.txt", levels, LEVEL_COUNT, &count,
                        err, sizeof err)) {
    state.SkipWithError(err);
    return;
  }
  static SolveResult result;
  for (auto _ : state)
    for (int l = 0; l < count; l++) solve_level(levels[l].cells, &result);
}
BENCHMARK(BM_solve_shipped_levels)->Unit(benchmark::kMillisecond);

}  // namespace
