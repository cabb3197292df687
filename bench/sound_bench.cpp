// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of mixing one second of music with three effects, in callback-sized blocks.
// Real time is one second, so 10 ms per iteration is 1 % of one core.
#include <benchmark/benchmark.h>

#include "platform/hss.h"
#include "tests/support/sound_media.h"

// Four channels busy on every row at the usual speed 6: harder than the game's music.
static Bytes busy_module() {
  Bytes m = make_module(100);
  static const int periods[4] = {428, 339, 285, 214};
  for (int row = 0; row < 64; row++)
    for (int ch = 0; ch < 4; ch++) {
      unsigned char* n = &m[1084 + (row * 4 + ch) * 4];
      int period = periods[(row + ch) % 4];
      n[0] = (unsigned char)(period >> 8), n[1] = (unsigned char)period;
      n[2] = 0x10, n[3] = 0;
    }
  m[1084 + 2] = 0x1F, m[1084 + 3] = 0x06;  // speed 6
  return m;
}

static void BM_RenderSecondOfMusicAndThreeEffects(benchmark::State& state) {
  const int rate = 22050, block = 512;
  hssSpeaker speaker;
  hssMusic music;
  hssSound effects[3];
  Bytes mod = busy_module();
  music.load(mod.data(), true);
  for (int i = 0; i < 3; i++) {
    Bytes w = make_wave(rate, 1, 16, rate, [i](int f, int) { return (f * (i + 3)) % 8000 - 4000; });
    effects[i].load(w.data(), true);
  }
  music.loop(true);
  speaker.volumeMusics(40);
  speaker.volumeSounds(64);
  speaker.playMusic(&music, 268435456);
  std::vector<int16_t> out(block * 2);
  for (auto _ : state) {
    for (hssSound& e : effects) speaker.playSound(&e, 2);  // each lasts the whole second
    for (int done = 0; done < rate; done += block) {
      speaker.render(out.data(), std::min(block, rate - done));
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_RenderSecondOfMusicAndThreeEffects)->Unit(benchmark::kMillisecond);
