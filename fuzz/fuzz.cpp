// SPDX-License-Identifier: GPL-3.0-or-later
// What the harnesses share (see fuzz.h).
#include "fuzz/fuzz.h"

#include <SDL/SDL.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "game/level.h"
#include "game/moves.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/archive.h"

// Turns each input into files in one scratch folder per process, which the game's own loaders then
// read back. fuzz_setup has to run first: it fills folder, the prefix of every path written here,
// and points media_folder at the same place. A failed setup or write aborts, so no input runs
// against a partial file.
static std::string folder;

static void remove_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

const std::string& fuzz_setup(bool video) {
  // A filled folder marks the setup as done; later calls return it and their video argument has no
  // effect.
  if (!folder.empty()) return folder;
  // In memory where there is a tmpfs: every input is written as a file.
  std::string tmpl = access("/dev/shm", W_OK) == 0 ? "/dev/shm/quindle-fuzz-XXXXXX"
                                                   : "/tmp/quindle-fuzz-XXXXXX";
  if (!mkdtemp(&tmpl[0])) abort();
  folder = tmpl + "/";
  atexit(remove_folder);
  snprintf(media_folder, sizeof media_folder, "%s", folder.c_str());
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (video) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) abort();
    screen = SDL_SetVideoMode(96, 64, 16, SDL_SWSURFACE);
    if (!screen) abort();
    screen_width = 96, screen_height = 64;
  }
  return folder;
}

std::string fuzz_write(const char* name, const uint8_t* data, size_t size) {
  std::string path = folder + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  // Buffered bytes may not reach the file until fclose, so its result counts as part of the write.
  if (fclose(f) != 0) abort();
  return path;
}

static void draw(sprite& s) {
  s.x = -3.5f, s.y = 2.0f;
  s.Blit();
  s.frame_w = s.frame_h = 24.0f;
  for (int frame = 0; frame < 4; ++frame) s.ChooseBlit(frame);
  s.BlitPart(5, 5, 40, 40);
  s.x = 90.0f, s.y = 60.0f;  // mostly off the display
  s.ChooseBlit(1);
  s.Alpha(128);
  s.Blit();
  s.Alpha(255);
  s.Blit();
}

void fuzz_pictures(const uint8_t* data, size_t size) {
  static sprite loose, member;
  memset(&graphics_archive, 0, sizeof graphics_archive);
  fuzz_write("p.bmp", data, size);
  if (loose.Load(folder.c_str(), "p.bmp", 1) == 0) draw(loose);
  // For 70 bytes of input the index lists p.bmp at offset 0 with size 70, so the member spans the
  // whole data file.
  std::string index = "p.bmp 0 " + std::to_string(size) + "\nend 0 0\n";
  fuzz_write("g.def", (const uint8_t*)index.data(), index.size());
  fuzz_write("g.pak", data, size);
  open_archive(graphics_archive, folder.c_str(), "g.pak", "g.def");
  if (member.Load(folder.c_str(), "p.bmp", 1) == 0) draw(member);
  memset(&graphics_archive, 0, sizeof graphics_archive);
}

size_t fuzz_read_levels(const uint8_t* data, size_t size) {
  size_t level_bytes = size < 3000 ? size : 3000;
  fuzz_write("level.txt", data, level_bytes);
  // Zeroed first so that a short input, say 120 bytes, can't leave cells of the previous one in
  // play.
  memset(level_table, 0, sizeof level_table);
  read_levels();
  return level_bytes;
}

void fuzz_expect_on_board() {
  int cx, cy;
  piece_cell(&cx, &cy);
  if (cx < 0 || cy < 0 || cx > 9 || cy > 9) abort();
  // i runs to 10, so the corner board[10][10] is checked too.
  for (int i = 0; i < 11; i++)
    if (board[10][i] != 0 || board[i][10] != 0) abort();
}
