/*
 * Plays random legal moves from a level's start and records the position after each one, then can
 * load a recorded position into the game's globals. Each position carries its whole undo history,
 * so it can be loaded alone and in any order.
 */
#include "tools/common/random_play.h"
#include <cstring>
#include <random>
#include "app/media.h"
#include "game/level.h"

static float corner(int origin, int cell) { return (float)(origin + cell * CELL_PX); }

void random_playout(const Board level, uint32_t seed, std::vector<PlayedPosition>* out) {
  std::mt19937 rng(seed);
  PlayedPosition p;
  if (!start_play(level, &p.s)) return;
  for (;;) {
    int legal[4], n = 0;
    for (int d = DIR_RIGHT; d <= DIR_UP; d++)
      if (move_legal(&p.s, d)) legal[n++] = d;
    if (n == 0) return;
    int d = legal[rng() % (unsigned)n];
    // The record holds the cell and square the piece is about to leave, so it must be pushed
    // before apply_move changes them.
    p.undo.push_back(UndoRecord{(int)corner(board_origin_x, p.s.px),
                                (int)corner(board_origin_y, p.s.py),
                                p.s.board[p.s.px][p.s.py], p.s.px, p.s.py});
    apply_move(&p.s, d);
    out->push_back(p);
  }
}

void load_position(const PlayedPosition& p) {
  memcpy(board, p.s.board, sizeof(Board));
  piece_sprite.x = corner(board_origin_x, p.s.px);
  piece_sprite.y = corner(board_origin_y, p.s.py);
  move_direction = 0;
  move_ticks_left = 0;
  // The old stack is emptied first, then refilled oldest first.
  undo_count = 0;
  for (const UndoRecord& r : p.undo) push_undo(r);
}
