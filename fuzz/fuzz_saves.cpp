// SPDX-License-Identifier: GPL-3.0-or-later
// The saves as play makes them: deferred flushes, frames passing, failures
// and their retries, and the folder changed by other hands meanwhile (a file
// removed, a folder in a file's place, another game's save, a stray temporary
// file, the folder gone). Input: one byte an operation, some with a byte of
// argument:
//   0 L  save the level reached (L mod 30 + 1)     1 V  save the options (V: the values)
//   2    a frame: settle_saves                      3    finish_saves
//   4 B  defer_saves(B odd)                         5    retry_failed_saves
//   6 B  remove cont.tll (B odd) or opt.tll         7    a folder in cont.tll's place
//   8 L  another game saves level L mod 30 + 1      9    words in cont.tll instead of a level
//   10   a stray temporary save, then remove_stray_saves
//   11   read both files back                       12   remove the whole folder
//   13 B records.txt saved with B in its text
// After every step: no temporary file is left in the folder, no descriptor
// beyond the waiting saves is open, a save is under its name at once, and the
// level reached on disk never goes down by a save of the game.
#include <dirent.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include "app/settings.h"
#include "fuzz/fuzz.h"
#include "res/archive.h"

namespace fs = std::filesystem;

static std::string folder;  // the save folder (--data), ends in '/'
static SaveFile records_file = {"records.txt", false, ""};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fuzz_setup(false) + "saves/";
  return 0;
}

static int open_descriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

static std::string read_text(const std::string& name) {
  std::string text;
  if (FILE* f = fopen((folder + name).c_str(), "rb")) {
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

// The level cont.tll holds, 0 for none; -1 when it is no regular file.
static int level_on_disk() {
  std::error_code ignored;
  fs::path path = folder + "cont.tll";
  if (!fs::exists(path, ignored)) return 0;
  if (!fs::is_regular_file(path, ignored)) return -1;
  std::string text = read_text("cont.tll");
  return text.empty() || !isdigit((unsigned char)text[0]) ? 0 : atoi(text.c_str());
}

static void write_text(const std::string& name, const std::string& text) {
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  if (FILE* f = fopen((folder + name).c_str(), "wb")) {
    fputs(text.c_str(), f);
    fclose(f);
  }
}

static bool has_temporary_file() {
  std::error_code ignored;
  for (auto it = fs::directory_iterator(folder, ignored); it != fs::directory_iterator();
       it.increment(ignored)) {
    std::string name = it->path().filename().string();
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot == 7 && name.compare(0, dot, "cont.tll") == 0)
      return true;
    if (dot != std::string::npos && name.size() - dot == 7 &&
        (name.compare(0, dot, "opt.tll") == 0 || name.compare(0, dot, "records.txt") == 0))
      return true;
  }
  return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  defer_saves(false);
  choose_save_folder(folder.c_str(), false);
  current_level = 1;
  read_options();
  load_progress();
  int baseline = open_descriptors();
  // Whether the game last read cont.tll as something it cannot read: it
  // then never saves over it until it reads it again.
  bool kept_off = false;
  for (size_t i = 0; i < size; ++i) {
    int op = data[i] % 14;
    int arg = i + 1 < size ? data[i + 1] : 0;
    bool takes_arg = op == 0 || op == 1 || op == 4 || op == 6 || op == 8 || op == 13;
    if (takes_arg) ++i;
    int before = level_on_disk();
    switch (op) {
      case 0: {
        current_level = arg % 30 + 1;
        save_progress();
        // At once under its name, never lower than what another game saved.
        int after = level_on_disk();
        if (!kept_off && before >= 0) {
          int want = before > current_level ? before : current_level;
          if (after != want && fs::is_directory(folder, ignored)) abort();
        }
        if (before > 0 && after >= 0 && after < before) abort();
        break;
      }
      case 1: {
        music_volume = arg % 9, sfx_volume = (arg / 9) % 9;
        full_screen = (arg >> 1) & 1, fades_off = (arg >> 2) & 1, sound_on = (arg >> 3) & 1;
        save_options(true);
        char text[64];
        snprintf(text, sizeof text, "%d %d %d %d %d", music_volume, sfx_volume, full_screen,
                 fades_off, sound_on);
        if (read_text("opt.tll") != text) abort();  // the last writer's options, at once
        break;
      }
      case 2: settle_saves(); break;
      case 3: finish_saves(); break;
      case 4: defer_saves(arg & 1); break;
      case 5:
        retry_failed_saves();
        if (before > 0 && level_on_disk() >= 0 && level_on_disk() < before) abort();
        break;
      case 6: fs::remove(folder + (arg & 1 ? "cont.tll" : "opt.tll"), ignored); break;
      case 7:
        fs::remove(folder + "cont.tll", ignored);
        fs::create_directories(folder + "cont.tll", ignored);
        break;
      case 8: write_text("cont.tll", std::to_string(arg % 30 + 1)); break;
      case 9: write_text("cont.tll", "level seven"); break;
      case 10:
        write_text("cont.tll.a1B2c3", "9");
        remove_stray_saves();
        break;
      case 11: {
        int level = level_on_disk();
        read_options();
        load_progress();
        kept_off = level < 0;
        if (level > 0 && current_level != level) abort();
        break;
      }
      case 12: fs::remove_all(folder, ignored); break;
      case 13: write_save_file(records_file, ("1 " + std::to_string(arg) + " 12 0 50\n").c_str()); break;
    }
    if (has_temporary_file()) abort();
    // Three saves may wait for their flush (opt.tll, cont.tll, records.txt).
    int open = open_descriptors();
    if (open > baseline + 3) abort();
  }
  finish_saves();
  if (open_descriptors() != baseline) abort();
  return 0;
}
