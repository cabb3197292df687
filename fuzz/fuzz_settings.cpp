// SPDX-License-Identifier: GPL-3.0-or-later
// The settings files with their save and load round trip. Input: config.tll,
// a NUL byte, opt.tll, a NUL byte, cont.tll. Whatever they hold, the values
// read are in range (the options within what the game's arithmetic holds),
// and saving then reading again gives the same values.
#include <climits>
#include <cstdlib>
#include <cstring>
#include "app/settings.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  return 0;
}

static void in_range(int v, int low, int high) {
  if (v < low || v > high) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* names[3] = {"config.tll", "opt.tll", "cont.tll"};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    const uint8_t* nul = pos < size ? (const uint8_t*)memchr(data + pos, 0, size - pos) : nullptr;
    size_t end = i < 2 && nul ? (size_t)(nul - data) : size;
    fuzz_write(names[i], data + pos, end - pos);
    pos = end < size ? end + 1 : size;
  }
  current_level = 1;
  video_change_pending = false;
  read_config();
  read_options();
  load_progress();
  in_range(ui_scale, 1, 8);
  in_range(config_width, 1, 16383);
  in_range(config_height, 1, 16383);
  // the options as written, within what 16 times a volume and 1 minus a switch hold
  in_range(music_volume, INT_MIN / 16, INT_MAX / 16);
  in_range(sfx_volume, INT_MIN / 16, INT_MAX / 16);
  in_range(full_screen, 1 - INT_MAX, INT_MAX);
  in_range(fades_off, 1 - INT_MAX, INT_MAX);
  in_range(current_level, 1, 30);
  const int saved[6] = {music_volume, sfx_volume, full_screen, fades_off, sound_on, current_level};
  save_options(true);
  save_progress();
  read_options();
  load_progress();
  const int read[6] = {music_volume, sfx_volume, full_screen, fades_off, sound_on, current_level};
  if (memcmp(saved, read, sizeof saved) != 0) abort();
  return 0;
}
