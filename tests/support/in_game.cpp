/*
 * Replays a string of moves on the game's own global state, with no screen loop around it. The
 * level, counters, flags and piece position are reset first, so a call does not inherit them from
 * the one before.
 */
#include "tests/support/in_game.h"

#include <cstring>

#include "app/media.h"
#include "app/pacer.h"
#include "game/level.h"
#include "game/motion.h"
#include "game/moves.h"
#include "game/solver.h"
#include "gfx/particles.h"

void play_in_game(const Board level, const char* moves, int* made, bool* complete) {
  ui_scale = 1;
  board_origin_x = 8;
  board_origin_y = 16;
  frame_rate = 20;
  memcpy(board, level, sizeof board);
  level_complete = stuck = 0;
  undo_count = 0;
  move_direction = move_ticks_left = 0;
  clear_bursts();
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (board[x][y] == CELL_START) {
        piece_sprite.x = (float)(board_origin_x + x * CELL_PX);
        piece_sprite.y = (float)(board_origin_y + y * CELL_PX);
      }
  *made = 0;
  for (const char* m = moves; *m; m++) {
    int d = letter_direction(*m), cx, cy, dx, dy;
    piece_cell(&cx, &cy);
    direction_step(d, &dx, &dy);
    if (stuck || level_complete || !can_move(cx + dx, cy + dy, d, 1)) break;
    start_move(d);
    // The cap of 100 frames ends a glide that never clears move_direction, so a broken move cannot
    // hang the test; the move is still counted in *made.
    for (int frame = 0; move_direction && frame < 100; frame++) {
      if (d == DIR_RIGHT) glide_right();
      if (d == DIR_LEFT) glide_left();
      if (d == DIR_DOWN) glide_down();
      if (d == DIR_UP) glide_up();
    }
    (*made)++;
  }
  *complete = level_complete == 1;
}
