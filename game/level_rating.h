// SPDX-License-Identifier: GPL-3.0-or-later
// Level ratings for the designer and the level editor: the whole space of a level searched on the
// game's rulebook, with how hard it is for a person, its hidden traps and the
// figures content/levels.txt states beside each level.
#pragma once
#include "game/solver.h"

struct LevelRating {
  bool complete;                 // the whole space was searched within the limit
  long long states;              // distinct positions reached (pruned ones included)
  double solutions;              // distinct move sequences that solve the level
  double random_success;         // chance that uniformly random legal moves solve it
  double dead_end_share;         // share of positions from which it cannot be solved
  int first_choice_moves;        // moves at the start that keep it solvable
  // Hidden-trap depth: over every move that loses the level from a winnable
  // position, the most moves that can still be played before the loss shows
  // (a cell cut off, a cell that can no longer be entered or left, a dead end
  // whose one neighbour cannot take the piece back out, or no move).
  int trap_depth;
  // The same over losing moves into a teleport only (-1 without any): undo
  // cannot mend a jump, so these should show at once.
  int jump_trap_depth;
  // A player who picks at random among the moves that keep the level winnable,
  // in expected values: moves made, the share of them with no other legal
  // move, decisions (positions where a legal move loses), legal moves at a
  // decision, the deepest trap at a decision.
  double moves, forced_share, decisions, branching, decision_trap;
  // Human difficulty: the bits of every decision, log2(legal / winning moves),
  // each weighed by 1 + its deepest trap / 3, summed, plus moves / 20.
  double human;
  // One deepest trap: the moves from the start to it, the losing move (at index
  // trap_at, -1 without any) and the longest line it stays hidden.
  int trap_at;
  char trap_line[SOLUTION_MAX + 1];
};
// The figures a level's design states beside it, as one line: "moves 12,
// solutions 2, forced 67%, decisions 3.0, branching 2.3, trap depth 5, at a
// jump none, human 7.0" (at a jump: the trap depth of losing teleport moves).
void format_level_figures(const LevelRating& rating, char* out, int size);
// Searches the whole space of a level (sound pruning only) to rate it.
bool rate_level(const Board level, LevelRating* rating, long long max_states = 4000000);

