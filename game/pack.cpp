// SPDX-License-Identifier: GPL-3.0-or-later
// Level packs: reading, proving and laying out a pack of levels.
#include "game/pack.h"
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "game/level.h"
#include "game/level_text.h"
#include "game/solver.h"
#include "game/title.h"
#include "platform/files.h"


// A pack is a few kilobytes; anything far larger is no pack.
static const size_t kPackLimit = 1 << 20;
// Every shipped level is proven in well under a hundred thousand positions; a
// level beyond this many is refused rather than let start-up wait on it.
static const long long kProofStates = 5000000;

static LevelDesign pack[LEVEL_COUNT];
static int pack_levels;
static char pack_id[17];

const char* level_pack_id() { return pack_id; }
int checked_pack_levels() { return pack_levels; }

static uint64_t hash_cells(const LevelDesign* levels, int count) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a over every cell in order
  for (int l = 0; l < count; l++)
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) {
        h ^= (unsigned char)levels[l].cells[x][y];
        h *= 1099511628211ull;
      }
  return h;
}

// Why a level that the solver could not judge can still not be played through.
static std::string unproven_reason(const SolveResult& r) {
  if (r.gave_up) return "is too large to check";
  return "cannot be won (it has no start cell)";
}

bool check_level_pack(const char* text, size_t size, const char* name, char* err,
                      size_t err_size) {
  if (memchr(text, 0, size)) {
    snprintf(err, err_size, "%s: not a level text (it holds NUL bytes)", name);
    return false;
  }
  char why[256];
  int count = 0;
  if (!parse_designs(text, pack, LEVEL_COUNT, &count, why, sizeof why)) {
    snprintf(err, err_size, "%s %s", name, why);
    return false;
  }
  if (count == 0) {
    snprintf(err, err_size, "%s: no levels (a pack holds 1 to %d)", name, LEVEL_COUNT);
    return false;
  }
  for (int l = 0; l < count; l++) {
    SolveResult r;
    if (solve_level(pack[l].cells, &r, kProofStates)) continue;
    std::string reason = r.not_judged ? unproven_reason(r) : "cannot be won";
    snprintf(err, err_size, "%s: level %d '%s' %s", name, l + 1, pack[l].name, reason.c_str());
    return false;
  }
  pack_levels = count;
  snprintf(pack_id, sizeof pack_id, "%016" PRIx64, hash_cells(pack, count));
  return true;
}

bool read_level_pack(const char* path) {
  std::vector<unsigned char> data;
  const char* why = nullptr;
  if (!read_regular(path, kPackLimit, data, &why)) {
    fprintf(stderr, "%s: %s\n", path, why);
    return false;
  }
  data.push_back(0);
  char err[512];
  if (!check_level_pack((const char*)data.data(), data.size() - 1, path, err, sizeof err)) {
    fprintf(stderr, "%s\n", err);
    return false;
  }
  return true;
}

void use_level_pack() {
  memset(level_table, 0, sizeof level_table);
  memset(level_names, 0, sizeof level_names);
  for (int l = 0; l < pack_levels; l++) {
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) level_table[x][y][l] = pack[l].cells[x][y];
    clean_name(pack[l].name, level_names[l + 1], LEVEL_NAME_MAX);
  }
  level_count = pack_levels;
}
