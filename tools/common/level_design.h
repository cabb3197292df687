// SPDX-License-Identifier: GPL-3.0-or-later
// Level designs: the readable text file of content/ (game/level_text.h), its
// compilation into the 3000-byte level file, and reading a
// level file back into boards. Also the well-formedness check every shipped
// level must pass.
#pragma once
#include "game/level_text.h"

enum { LEVEL_BYTES = 3000 };

bool read_design_file(const char* path, LevelDesign* levels, int max_levels, int* count,
                      char* err, int err_size);
// Reads exactly thirty levels from the design file and lays them out as the
// game reads them: byte L*100 + y*10 + x.
bool compile_levels(const char* design_path, unsigned char out[3000], char* err, int err_size);

// The game's reading of a level file: bytes taken as signed, 100 a level.
void boards_from_bytes(const unsigned char bytes[3000], Board boards[30]);
// Reads a binary level file; a short file repeats its last byte, as the game does.
bool read_level_file(const char* path, Board boards[30], char* err, int err_size);
// Either kind of file: design text (by extension .txt with a "level" header,
// or any printable content) or the binary level file. Fills up to 30 boards.
bool read_any_level_file(const char* path, Board boards[30], int* count, char* err,
                         int err_size);

// The rules every designed level keeps: only known codes, exactly one start
// and one goal, each teleport with exactly one partner. False with a reason.
bool check_level_design(const Board cells, char* err, int err_size);
