// SPDX-License-Identifier: GPL-3.0-or-later
// The save folder's choice: --data, the media folder, $XDG_DATA_HOME and
// $HOME, installed or not, a level pack's own folder, and a file standing
// where a folder should be; then a save and reading it back. Every path is
// kept inside a sandbox folder: an absolute one is taken below it, and ".."
// is never formed. Input: a flags byte (bit 0 installed, 1 HOME set, 2
// XDG_DATA_HOME set, 3 --data given, 4 a pack, 5 the obstacle), then NUL-separated HOME, XDG_DATA_HOME, --data, the media
// folder and the obstacle's path. The folder chosen is the one the README
// describes; the game writes nothing but cont.tll and opt.tll there, and
// nothing anywhere else; what it saved reads back.
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "app/settings.h"
#include "fuzz/fuzz.h"
#include "res/archive.h"

namespace fs = std::filesystem;

static std::string sandbox;  // absolute, without a trailing '/'
static std::string started_in;  // the working folder, where the fuzzer keeps its files
static const char* kPack = "0123456789abcdef";

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sandbox = fuzz_setup(false) + "box";
  started_in = fs::current_path().string();
  return 0;
}

// A path of the input inside the sandbox: absolute ones below it, relative
// ones from it (the working folder), and no "..".
static std::string confined(std::string path) {
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '.' && path[i - 1] == '.') path[i] = '_';
  return path[0] == '/' ? sandbox + path : path;
}

static std::string with_slash(const std::string& path) {
  return !path.empty() && path.back() == '/' ? path : path + "/";
}

// The folder the README describes, "" for none (saves refused).
static std::string expected_folder(const char* data, bool installed, bool pack) {
  std::string folder;
  if (data) {
    folder = with_slash(data);
  } else if (!installed && access(media_folder, W_OK) == 0) {
    folder = media_folder;
  } else {
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    std::string base = xdg && xdg[0] == '/' ? xdg : home && home[0] == '/' ? home : "";
    if (base.empty()) return "";
    while (!base.empty() && base.back() == '/') base.pop_back();
    folder = base + (xdg && xdg[0] == '/' ? "/quindle/" : "/.local/share/quindle/");
  }
  if (pack) folder += std::string("pack-saves/") + kPack + "/";
  return folder.size() < 256 ? folder : "";
}

static std::string absolute(const std::string& path) {
  return fs::path(path[0] == '/' ? path : sandbox + "/" + path).lexically_normal().string();
}

static void run(const uint8_t* data, size_t size) {
  if (size < 1) return;
  int flags = data[0];
  std::vector<std::string> field(5);
  for (size_t i = 1, f = 0; i < size && f < 5; ++i) {
    if (data[i] == 0)
      ++f;
    else
      field[f] += (char)data[i];
  }
  for (std::string& f : field)
    if (!f.empty()) f = confined(f);
  bool installed = flags & 1, pack = flags & 16;
  // An empty --data or media folder is refused by the command line.
  if (field[2].empty()) flags &= ~8;
  std::string media = with_slash(field[3].empty() ? "media" : field[3]);
  if (media.size() >= sizeof media_folder) return;

  std::error_code ignored;
  fs::remove_all(sandbox, ignored);
  fs::create_directory(sandbox);
  if (chdir(sandbox.c_str()) != 0) abort();
  snprintf(media_folder, sizeof media_folder, "%s", media.c_str());
  // The game starts only with a media folder there.
  if (!fs::create_directories(media, ignored) && !fs::is_directory(media, ignored)) return;
  if ((flags & 32) && !field[4].empty()) {
    fs::create_directories(fs::path(field[4]).parent_path(), ignored);
    fuzz_write("obstacle", (const uint8_t*)"x", 1);
    fs::rename(fuzz_setup(false) + "obstacle", field[4], ignored);
  }
  if (flags & 2) setenv("HOME", field[0].c_str(), 1); else unsetenv("HOME");
  if (flags & 4) setenv("XDG_DATA_HOME", field[1].c_str(), 1); else unsetenv("XDG_DATA_HOME");
  const char* data_dir = flags & 8 ? field[2].c_str() : nullptr;

  choose_save_folder(data_dir, installed);
  if (pack && !use_pack_save_folder(kPack)) pack = false;
  std::string want = expected_folder(data_dir, installed, pack);
  std::string chosen = save_folder();
  if (chosen.size() >= 256 || chosen.empty() || chosen.back() != '/') abort();
  if (!want.empty() && chosen != want) abort();

  remove_stray_saves();
  current_level = 1;
  read_options();
  load_progress();
  current_level = 7;
  save_progress();
  save_options(true);
  finish_saves();

  // Only cont.tll and opt.tll are written, only in the folder chosen.
  std::string folder = absolute(chosen);
  bool saved = false;
  for (auto it = fs::recursive_directory_iterator(sandbox, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_regular_file(ignored)) continue;
    std::string path = it->path().lexically_normal().string();
    if ((flags & 32) && path == absolute(field[4])) continue;
    std::string name = it->path().filename().string();
    if ((name != "cont.tll" && name != "opt.tll") || absolute(with_slash(it->path().parent_path())) != folder)
      abort();
    saved |= name == "cont.tll";
  }
  // A folder that could be had holds the save, unless something not a file
  // stands under its name (the media folder's path may make such a folder);
  // it reads back.
  fs::path target = folder + "cont.tll";
  bool blocked = (flags & 32) || want.empty() || want.size() + strlen("cont.tll.XXXXXX") >= 256 ||
                 (fs::exists(target, ignored) && !fs::is_regular_file(target, ignored));
  if (!blocked && !saved) abort();
  if (want.empty() && saved) abort();  // nowhere to save: nothing is written
  if (saved) {
    current_level = 1;
    load_progress();
    if (current_level != 7) abort();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run(data, size);
  if (chdir(started_in.c_str()) != 0) abort();
  return 0;
}
