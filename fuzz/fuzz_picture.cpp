// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures through the sprite loader, loose and as an archive member, then
// drawn whole, by frames and in parts onto a small display.
#include <cstring>
#include "fuzz/fuzz.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/archive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(true);
  return 0;
}

static void draw(sprite& s) {
  s.x = -3.5f, s.y = 2.0f;
  s.Blit();
  s.frame_w = s.frame_h = 24.0f;
  for (int frame = 0; frame < 4; ++frame) s.ChooseBlit(frame);
  s.BlitPart(5, 5, 40, 40);
  s.Alpha(128);
  s.Blit();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzz_setup(true);
  static sprite loose, member;
  memset(&graphics_archive, 0, sizeof graphics_archive);
  fuzz_write("p.bmp", data, size);
  if (loose.Load(dir.c_str(), "p.bmp", 1) == 0) draw(loose);

  // The same bytes as the only member of an archive.
  std::string index = "p.bmp 0 " + std::to_string(size) + "\nend 0 0\n";
  fuzz_write("g.def", (const uint8_t*)index.data(), index.size());
  fuzz_write("g.pak", data, size);
  open_archive(graphics_archive, dir.c_str(), "g.pak", "g.def");
  if (member.Load(dir.c_str(), "p.bmp", 1) == 0) draw(member);
  memset(&graphics_archive, 0, sizeof graphics_archive);
  return 0;
}
