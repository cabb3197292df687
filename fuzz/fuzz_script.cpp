// SPDX-License-Identifier: GPL-3.0-or-later
// The script parser, and the replay of what it parsed as SDL events (screen
// shots are not taken: a fuzzed file name could be any path).
#include <SDL/SDL.h>
#include "app/script.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(true);  // key names come from SDL's video
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_write("s.txt", data, size);
  char err[256];
  if (!script_load(path.c_str(), err, sizeof err)) return 0;
  for (int frame = 1; frame <= 300 && !script_finished(frame - 1); ++frame) {
    script_before_poll(frame);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  return 0;
}
