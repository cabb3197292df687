// SPDX-License-Identifier: GPL-3.0-or-later
// The level sets the level map offers: the shipped levels first, then every
// pack dropped into packs/ of the save folder or installed in packs/ of the
// media folder, each proven when the map lists it. A chosen pack is played
// exactly as `--levels FILE` plays it (read_level_pack, use_level_pack, its
// own progress folder); a malformed or unwinnable one is listed as refused,
// with the reason, and cannot be chosen.
#pragma once

enum { LEVEL_SETS_MAX = 40, LEVEL_SET_TEXT = 160 };

struct LevelSet {
  char name[64];                 // "Quindle", or the pack's file name
  char path[256];                // "" for the shipped levels
  bool refused;
  char reason[LEVEL_SET_TEXT];   // why it was refused
  int levels;
};

extern LevelSet level_sets[LEVEL_SETS_MAX];
extern int level_set_count;
extern int current_set;  // index into level_sets of the levels in play

// A run started with --levels FILE: the map offers that pack alone.
void note_command_line_pack(const char* path);
// Lists the sets anew (the shipped levels, then the packs by file name). A
// run started with --levels keeps to its pack: no other set is offered.
void find_level_sets();
// Makes set `index` the one in play, its progress and records read from its
// own folder. False, nothing changed, when it is refused (or became so).
bool choose_level_set(int index);
