// SPDX-License-Identifier: GPL-3.0-or-later
// Waves through the sound library: from memory as the game hands it archive
// members (checked first, as the game does), and as loose files; then played.
#include <cstdlib>
#include <cstring>
#include <vector>
#include "fuzz/fuzz.h"
#include "platform/hss.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  return 0;
}

static void play(hssSound& sound) {
  hssSpeaker speaker;
  std::vector<int16_t> out(2 * 2048);
  speaker.playSound(&sound, 1);
  speaker.render(out.data(), 2048);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hssSound from_memory, from_file;
  if (!hss_data_problem(data, size)) {
    // An exact heap copy, so a read past what the header promises is caught.
    void* copy = malloc(size);
    memcpy(copy, data, size);
    from_memory.load(copy, true);
    free(copy);
    play(from_memory);
  }
  std::string path = fuzz_write("w.wav", data, size);
  std::vector<unsigned short> wide(path.begin(), path.end());
  wide.push_back(0);
  if (from_file.load(wide.data()) == 0) play(from_file);
  return 0;
}
