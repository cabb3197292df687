// SPDX-License-Identifier: GPL-3.0-or-later
// Records against par: records.txt in the save folder, a line a level won,
// with the fewest moves made on the way to a win (undone moves count too),
// whether that win used the hint, and the best time in play. Each record is
// keyed to its level's cells, so a level that changed starts afresh. Par is
// the solver's shortest solution: a win without a detour is exactly par.
#pragma once
#include "game/rules.h"

struct LevelRecord {
  bool won;
  unsigned key;     // level_key of the level it was won on
  int moves;        // fewest moves to a win
  int hint;         // 1 when that win used the hint
  int tenths;       // best time in play, tenths of a second
};
extern LevelRecord records[31];  // [level number]

// The play of the level under way: moves made (undo and redo are not moves),
// whether the hint was asked, time in play. start_level begins it afresh.
struct PlayTally {
  int moves;
  bool hint;
  int millis;
};
extern PlayTally tally;

// The checksum of a level's cells the records are keyed to.
unsigned level_key(const Board level);
// The solver's shortest solution of level n (1..30), worked out once per
// content; 0 when it has none.
int level_par(int n);

void read_records();
// The level just won with the tally: kept when it is better (fewer moves, or
// as few without the hint; a shorter time), and saved when anything changed.
void note_win(int level);
// What the level map shows for level n.
enum { LEVEL_LOCKED, LEVEL_OPEN, LEVEL_SOLVED, LEVEL_CLEAN };
int level_state(int n, int reached);
