// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's verdict: simple faults first, then the solver.
#include "game/verdict.h"
#include <cstdio>
#include <cstring>
#include "game/level_rating.h"
#include "game/level_text.h"
#include "game/solver.h"

// Enough for every shipped level many times over, and a few tens of
// milliseconds at the most on any board.
static const long long kSolveStates = 400000, kRateStates = 400000;

// The cells a piece could ever reach from the start: neighbours that hold a
// cell, and a teleport's partner.
static void mark_reachable(const Board level, int sx, int sy, bool seen[10][10]) {
  // Each cell is marked in seen as it is pushed, so it enters the stack at most once and 100
  // entries are enough for the 10 by 10 board.
  int stack[100][2], n = 0;
  stack[n][0] = sx, stack[n][1] = sy, n++;
  seen[sx][sy] = true;
  while (n > 0) {
    n--;
    int x = stack[n][0], y = stack[n][1];
    // The fifth slot is for a teleport's partner; count stays 4, leaving the slot unread, unless
    // the scan below finds one.
    int next[5][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}, {-1, -1}};
    int partner = teleport_partner(level[x][y]);
    int count = 4;
    for (int px = 0; partner && px < 10; px++)
      for (int py = 0; py < 10; py++)
        if (level[px][py] == partner) next[4][0] = px, next[4][1] = py, count = 5;
    for (int i = 0; i < count; i++) {
      int nx = next[i][0], ny = next[i][1];
      // The range tests must come first, since they keep seen and level from being indexed off the
      // board.
      if (nx < 0 || ny < 0 || nx > 9 || ny > 9 || seen[nx][ny] || !is_cell(level[nx][ny]))
        continue;
      seen[nx][ny] = true;
      stack[n][0] = nx, stack[n][1] = ny, n++;
    }
  }
}

bool simple_fault(const Board level, char* out, int size) {
  int starts = 0, goals = 0, sx = 0, sy = 0;
  // Indexed directly by cell code, hence one entry more than the highest teleport code.
  int teleports[CELL_TELEPORT_3B + 1] = {0};
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      int c = level[x][y];
      if (c == CELL_START) starts++, sx = x, sy = y;
      if (c == CELL_GOAL) goals++;
      if (is_teleport(c)) teleports[c]++;
    }
  if (!starts) return snprintf(out, size, "no start"), true;
  if (!goals) return snprintf(out, size, "no goal"), true;
  for (int c = CELL_TELEPORT_1A; c <= CELL_TELEPORT_3B; c++)
    if (teleports[c] && !teleports[teleport_partner(c)]) {
      snprintf(out, size, "teleport %c has no partner %c", code_design_char(c),
               code_design_char(teleport_partner(c)));
      return true;
    }
  bool seen[10][10] = {};
  mark_reachable(level, sx, sy, seen);
  // The flood fill ignores that moves use cells up, so a marked cell may still be out of reach in
  // play, but an unmarked one surely is. Rows are scanned first and numbers count from 1:
  // level[0][2] is reported as column 1, row 3.
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++)
      if (is_cell(level[x][y]) && !seen[x][y]) {
        snprintf(out, size, "the cell at column %d, row %d cannot be reached", x + 1, y + 1);
        return true;
      }
  return false;
}

void judge_level(const Board level, LevelVerdict* v) {
  SolveResult r;
  v->judged = true;
  v->winnable = solve_level(level, &r, kSolveStates);
  if (v->winnable) {
    LevelRating rating;
    rate_level(level, &rating, kRateStates);
    char figures[200];
    format_level_figures(rating, figures, sizeof figures);
    snprintf(v->text, sizeof v->text, "Winnable%s: %s", rating.complete ? "" : " (partly rated)",
             figures);
    return;
  }
  // Faults are looked for only after the solver found no win, and they take precedence over its
  // not_judged: a level without a start is judged, with the text "Cannot be won: no start".
  char why[128];
  if (simple_fault(level, why, sizeof why)) {
    snprintf(v->text, sizeof v->text, "Cannot be won: %s", why);
  } else if (r.not_judged) {
    // Stopping at the state limit proves nothing, so the judged flag set at the top is withdrawn.
    v->judged = false;
    snprintf(v->text, sizeof v->text, "Not judged: %s", r.not_judged);
  } else {
    snprintf(v->text, sizeof v->text, "Cannot be won");
  }
}
