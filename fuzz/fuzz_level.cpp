// SPDX-License-Identifier: GPL-3.0-or-later
// The level file with moves and undo. Input: the level file (its first 3000
// bytes are the thirty levels), then one byte per step: the level to lay out,
// then moves (0 right, 1 left, 2 down, 3 up, 4 undo). The piece must never
// leave the board, whatever the cells.
#include <cstdlib>
#include <cstring>
#include "app/media.h"
#include "app/pacer.h"
#include "app/settings.h"
#include "fuzz/fuzz.h"
#include "game/level.h"
#include "game/motion.h"
#include "game/moves.h"
#include "game/rules.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  ui_scale = 1;
  frame_rate = 20;
  board_origin_x = board_origin_y = 0;
  return 0;
}

// The board part of laying out a level (the banner and the transition need a display).
static void lay_out(int level) {
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      board[x][y] = level_table[x][y][level];
      if (board[x][y] == CELL_START) piece_sprite.x = (float)(x * CELL_PX), piece_sprite.y = (float)(y * CELL_PX);
    }
  undo_count = 0;
  move_direction = move_ticks_left = 0;
  level_complete = stuck = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t level_bytes = fuzz_read_levels(data, size);
  const uint8_t* steps = data + level_bytes;
  size_t n = size - level_bytes;
  piece_sprite.x = piece_sprite.y = 0;
  lay_out(n ? steps[0] % 30 : 0);
  static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
  static const int dirs[4] = {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP};
  for (size_t i = 1; i < n && !level_complete; ++i) {
    int action = steps[i] % 5;
    if (action == 4) {
      undo_move();
    } else {
      int cx, cy;
      piece_cell(&cx, &cy);
      if (!can_move(cx + dx[action], cy + dy[action], dirs[action], 1)) continue;
      start_move(dirs[action]);
      for (int t = 0; move_direction && t < 100; ++t) {
        switch (move_direction) {
          case DIR_RIGHT: glide_right(); break;
          case DIR_LEFT: glide_left(); break;
          case DIR_DOWN: glide_down(); break;
          case DIR_UP: glide_up(); break;
        }
      }
      if (move_direction) abort();  // a glide always arrives
    }
    fuzz_expect_on_board();
  }
  return 0;
}
