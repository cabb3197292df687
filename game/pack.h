// SPDX-License-Identifier: GPL-3.0-or-later
// Level packs: a level text of 1 to 30 levels (the format of game/level_text.h)
// played instead of the shipped thirty. A pack is proven winnable level by
// level before it is used; its progress is kept under its own id.
#pragma once
#include <cstddef>
#include "app/settings.h"  // level_count, which the pack sets

// Reads and checks the pack at `path`: well-formed, 1 to 30 levels, every one
// winnable. On a fault prints one line naming the file and the line or the
// level ("FILE line 2: ...", "FILE: level 2 'Wall' cannot be won") and
// returns false; nothing of the game changes.
bool read_level_pack(const char* path);
// Lays the pack read last into the level table and the level names, and sets
// level_count. Called after the shipped levels are read.
void use_level_pack();
// The pack's id: 16 hex digits of a hash of its cells, so progress follows the
// levels themselves, not the file's name; "" before a pack is read.
const char* level_pack_id();

// The number of levels of the pack checked last.
int checked_pack_levels();

// The checks of one pack, apart from the file: text in, the fault out.
bool check_level_pack(const char* text, size_t size, const char* name, char* err,
                      size_t err_size);
