// SPDX-License-Identifier: GPL-3.0-or-later
// The level map's sets: the shipped levels and the packs found in packs/.
#include "game/level_sets.h"
#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "app/settings.h"
#include "game/level.h"
#include "game/level_text.h"
#include "game/pack.h"
#include "game/records.h"
#include "game/title.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "res/archive.h"
#include "res/sound.h"

LevelSet level_sets[LEVEL_SETS_MAX];
int level_set_count;
int current_set;

namespace {

// What a pack file was when it was last proven, so the map does not prove
// the same file again each time it opens.
struct Proof {
  std::string path;
  long long size, mtime;
  LevelSet set;
};
std::vector<Proof> proofs;

const char* const kShippedName = "Quindle";

bool same_path(const char* a, const char* b) {
  char ra[4096], rb[4096];
  return realpath(a, ra) && realpath(b, rb) && strcmp(ra, rb) == 0;
}

// The pack files of one folder, by name: regular files not hidden.
std::vector<std::string> pack_files(const char* folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder);
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string path = std::string(folder) + e->d_name;
    struct stat st;
    if (path.size() < 256 && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(e->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Reads and proves one pack file as --levels would, into a set.
LevelSet prove(const std::string& folder, const std::string& name) {
  LevelSet set = {};
  snprintf(set.name, sizeof set.name, "%s", name.c_str());
  snprintf(set.path, sizeof set.path, "%s%s", folder.c_str(), name.c_str());
  std::vector<unsigned char> data;
  const char* why = nullptr;
  char err[512];
  if (!read_regular(set.path, 1 << 20, data, &why)) {
    snprintf(err, sizeof err, "%s", why ? why : "cannot be read");
  } else {
    data.push_back(0);
    if (check_level_pack((const char*)data.data(), data.size() - 1, "", err, sizeof err)) {
      set.levels = checked_pack_levels();
      return set;
    }
  }
  // The fault without the file's name, which the set shows itself.
  const char* text = err;
  while (*text == ' ' || *text == ':') text++;
  set.refused = true;
  snprintf(set.reason, sizeof set.reason, "%s", text);
  return set;
}

LevelSet proven(const std::string& folder, const std::string& name) {
  std::string path = folder + name;
  struct stat st;
  long long size = -1, mtime = -1;
  if (stat(path.c_str(), &st) == 0) {
    size = st.st_size;
    mtime = (long long)st.st_mtime;
  }
  for (const Proof& p : proofs)
    if (p.path == path && p.size == size && p.mtime == mtime) return p.set;
  Proof p{path, size, mtime, prove(folder, name)};
  proofs.push_back(p);
  return p.set;
}

void add_set(const LevelSet& set) {
  if (level_set_count < LEVEL_SETS_MAX) level_sets[level_set_count++] = set;
}

const char* command_line_pack = nullptr;

}  // namespace

void note_command_line_pack(const char* path) { command_line_pack = path; }

void find_level_sets() {
  char current_path[256];
  snprintf(current_path, sizeof current_path, "%s",
           current_set < level_set_count ? level_sets[current_set].path : "");
  level_set_count = 0;
  current_set = 0;
  if (command_line_pack) {
    LevelSet set = {};
    const char* slash = strrchr(command_line_pack, '/');
    snprintf(set.name, sizeof set.name, "%s", slash ? slash + 1 : command_line_pack);
    snprintf(set.path, sizeof set.path, "%s", command_line_pack);
    set.levels = level_count;
    add_set(set);
    return;
  }
  LevelSet shipped = {};
  snprintf(shipped.name, sizeof shipped.name, "%s", kShippedName);
  shipped.levels = LEVEL_COUNT;
  add_set(shipped);
  char saves[256], installed[256];
  bool have_saves = join_path(saves, main_save_folder(), "packs/");
  bool have_installed = join_path(installed, media_folder, "packs/");
  for (int k = 0; k < 2; k++) {
    const char* folder = k == 0 ? saves : installed;
    if (!(k == 0 ? have_saves : have_installed)) continue;
    if (k == 1 && have_saves && same_path(saves, installed)) continue;
    for (const std::string& name : pack_files(folder)) add_set(proven(folder, name));
  }
  for (int i = 0; i < level_set_count; i++)
    if (strcmp(level_sets[i].path, current_path) == 0) current_set = i;
}

bool choose_level_set(int index) {
  if (index < 0 || index >= level_set_count) return false;
  LevelSet& set = level_sets[index];
  if (set.refused) return false;
  if (index == current_set) return true;
  // A save the set in play still owes goes to its own folder or stops the
  // change: once the folder changes it would land in the other set's.
  retry_failed_saves();
  if (saves_owed()) return false;
  if (set.path[0] && !read_level_pack(set.path)) {
    set.refused = true;
    snprintf(set.reason, sizeof set.reason, "could not be read again (see the messages)");
    return false;
  }
  if (set.path[0]) {
    use_level_pack();
    if (!use_pack_save_folder(level_pack_id())) return false;
  } else {
    read_levels();
    read_level_names();
    level_count = LEVEL_COUNT;
    use_main_save_folder();
  }
  current_set = index;
  current_level = 1;  // a set never played starts at its first level
  load_progress();
  read_records();
  if (sound_on)
    apply_stored_volumes(music_volume, sfx_volume);
  else
    silence_audio();
  return true;
}
