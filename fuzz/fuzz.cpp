// SPDX-License-Identifier: GPL-3.0-or-later
// What every harness shares (see fuzz.h).
#include "fuzz/fuzz.h"

#include <SDL/SDL.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include "gfx/video.h"
#include "res/archive.h"

static std::string folder;

static void remove_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

const std::string& fuzz_setup(bool video) {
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
  if (fclose(f) != 0) abort();
  return path;
}
