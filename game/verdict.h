// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's verdict on a level: whether it can be won and, when not, the
// simple reason where there is one; when it can, the figures the level
// solver prints for it (moves, solutions, trap depth, difficulty...).
#pragma once
#include "game/rules.h"

struct LevelVerdict {
  bool winnable;
  bool judged;        // false: the search stopped at its limit, no verdict
  char text[256];     // "Winnable: moves 12, ..." / "Cannot be won: no goal"
};

// A reason a level cannot be won that a maker sees at once: no start, no
// goal, a teleport without its partner, a cell that cannot be reached from
// the start. Writes it and returns true, or returns false.
bool simple_fault(const Board level, char* out, int size);

// Judges a level within a bound on the positions searched, so that the
// editor's frame stays short: every shipped level is judged well inside it.
void judge_level(const Board level, LevelVerdict* verdict);
