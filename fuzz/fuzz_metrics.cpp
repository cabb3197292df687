// SPDX-License-Identifier: GPL-3.0-or-later
// Font metrics with the text layout: a metrics file read for a font whose sheet
// is loaded, then texts of every byte measured, printed in every alignment and
// wrapped, onto a small display.
#include <SDL/SDL.h>
#include <string>
#include "fuzz/fuzz.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "res/archive.h"

static Font font;
static std::string all_bytes;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = fuzz_setup(true);
  // A 256 x 64 palette sheet, loaded as the game loads a font's.
  SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 64, 8, 0, 0, 0, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 256; ++x) ((Uint8*)sheet->pixels)[y * sheet->pitch + x] = (Uint8)(x ^ y);
  SDL_SaveBMP(sheet, (dir + "sheet.bmp").c_str());
  SDL_FreeSurface(sheet);
  memset(&graphics_archive, 0, sizeof graphics_archive);
  if (font.Load(dir.c_str(), "sheet.bmp", 1) != 0) abort();
  for (int c = 1; c < 256; ++c) all_bytes += (char)c;
  all_bytes += "  two  blanks     five and a longwordwithoutanyblankatall";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzz_setup(true);
  fuzz_write("m.txt", data, size);
  font.load_metrics(dir.c_str(), "m.txt", 4, 16);
  for (int highlight = 0; highlight < 2; ++highlight) {
    font.highlight = highlight;
    font.x = 3, font.y = 5;
    font.text_width(all_bytes.c_str());
    for (int align = 0; align < 5; ++align) {
      font.print_line(all_bytes.c_str(), align, 0, 0);
      font.print_line("A b  C", align, 10, 80);
      font.hit(20, 10);
    }
    font.print_wrapped(all_bytes.c_str(), 12, ALIGN_JUSTIFY, 4, 90);
    font.print_wrapped(all_bytes.c_str(), 12, ALIGN_CENTER, 0, 0);
  }
  return 0;
}
