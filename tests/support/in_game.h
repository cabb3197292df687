// SPDX-License-Identifier: GPL-3.0-or-later
// Plays moves ("RDLU...") on a level through the game's own move code: the
// level is laid on `board` (scale 1, at a board origin of (8, 16)), then for
// each move the game screen's step while the piece rests (can_move with
// commit, then start_move) and glide frames until the piece rests again.
// Stops at the first move the game refuses or once the level is complete or
// stuck; *made counts the moves played.
#pragma once
#include "game/rules.h"

void play_in_game(const Board level, const char* moves, int* made, bool* complete);
