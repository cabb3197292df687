// SPDX-License-Identifier: GPL-3.0-or-later
// Music modules through the sound library: from memory as the game hands it
// archive members (checked first, as the game does), and as loose files of any
// format libxmp knows; then played for a while.
#include <cstdlib>
#include <cstring>
#include <vector>
#include "fuzz/fuzz.h"
#include "platform/hss.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  return 0;
}

static void play(hssMusic& music) {
  hssSpeaker speaker;
  std::vector<int16_t> out(2 * 4096);
  music.loop(true);
  speaker.playMusic(&music, 268435456);
  speaker.render(out.data(), 4096);
  speaker.stopMusics();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hssMusic from_memory, from_file;
  if (!hss_data_problem(data, size)) {
    void* copy = malloc(size);
    memcpy(copy, data, size);
    int loaded = from_memory.load(copy, true);
    free(copy);  // the library keeps a copy of its own
    if (loaded == 0) play(from_memory);
  }
  std::string path = fuzz_write("m.mod", data, size);
  std::vector<unsigned short> wide(path.begin(), path.end());
  wide.push_back(0);
  if (from_file.load(wide.data()) == 0) play(from_file);
  return 0;
}
