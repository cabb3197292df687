// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures through the sprite loader, loose and as an archive member, then
// drawn whole, by frames, in parts and blended onto a small 16-bit display.
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_pictures(data, size);
  return 0;
}
