// SPDX-License-Identifier: GPL-3.0-or-later
// Move rules on the game's board and piece; the rules themselves are in rules.cpp.
#include "game/moves.h"
#include "app/media.h"
#include "game/level.h"
#include "game/motion.h"
#include "res/sound.h"

// Cells outside the board array read as empty, so no test reads past it.
static int board_at(int x, int y) {
  if (x < 0 || y < 0 || x > 10 || y > 10) return CELL_EMPTY;
  return board[x][y];
}

void piece_cell(int* cx, int* cy) {
  *cx = (int)((piece_sprite.x - (float)board_origin_x) / (float)CELL_PX);
  *cy = (int)((piece_sprite.y - (float)board_origin_y) / (float)CELL_PX);
}

int can_move(int x, int y, int direction, int commit) {
  if (x < 0 || y < 0) return 0;
  int sx, sy;
  cell_behind(x, y, direction, &sx, &sy);
  int source = board_at(sx, sy);
  if (!source_allows(source, direction)) return 0;
  int target = board_at(x, y);
  if (target == CELL_GOAL) count_cells();
  int legal = target_allows(target, direction, cells_left) ? 1 : 0;
  if (commit == 1) {
    move_ticks_left = 0;
    move_direction = 0;
    if (legal) push_undo(UndoRecord{(int)piece_sprite.x, (int)piece_sprite.y, source, sx, sy});
  }
  return legal;
}

void teleport_to_partner(int code) {
  int x, y;
  // Without its partner on the board the piece stays on the used-up entry cell.
  if (!find_code(board, teleport_partner(code), &x, &y)) return;
  piece_sprite.x = (float)(board_origin_x + x * CELL_PX);
  piece_sprite.y = (float)(board_origin_y + y * CELL_PX);
}

void arrive() {
  play_sfx(SFX_STEP, 1);
  int cx, cy, lx, ly;
  piece_cell(&cx, &cy);
  cell_behind(cx, cy, move_direction, &lx, &ly);
  if (lx >= 0 && ly >= 0 && lx < 10 && ly < 10) board[lx][ly] = cell_after_leaving(board[lx][ly]);
  burst_over_cell(lx * CELL_PX, ly * CELL_PX);
  move_direction = 0;
  piece_cell(&cx, &cy);
  int code = board_at(cx, cy);
  if (is_teleport(code)) {
    board[cx][cy] = CELL_EMPTY;
    teleport_to_partner(code);
  }
  check_stuck();
}

void check_stuck() {
  count_cells();
  int cx, cy;
  piece_cell(&cx, &cy);
  if (!can_move(cx + 1, cy, DIR_RIGHT, 0) && !can_move(cx - 1, cy, DIR_LEFT, 0) &&
      !can_move(cx, cy + 1, DIR_DOWN, 0) && !can_move(cx, cy - 1, DIR_UP, 0))
    stuck = 1;
}
