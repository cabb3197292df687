// SPDX-License-Identifier: GPL-3.0-or-later
// Positions of random play, as the game would hold them (board, piece, undo
// stack), for measuring and testing what the game does with a position.
#pragma once
#include <cstdint>
#include <vector>
#include "game/motion.h"
#include "game/solver.h"

struct PlayedPosition {
  PlayState s;
  std::vector<UndoRecord> undo;  // oldest first, as the game pushes them
};

// Plays uniformly random legal moves from the level's start until no move is
// left, and appends every position met after the start, the last included.
// The undo records are those the game pushes with the current ui_scale and
// board origin.
void random_playout(const Board level, uint32_t seed, std::vector<PlayedPosition>* out);

// Puts a position into the game: board, piece at rest on its cell, undo stack.
void load_position(const PlayedPosition& p);
