// SPDX-License-Identifier: GPL-3.0-or-later
// Levels and the board: the level file, laying out a level, counting cells.
#pragma once
#include "game/rules.h"
#include "app/settings.h"

#define CELL_PX (24 * ui_scale)

// The board's top-left corner on the screen: (60, 60) when the display is 600
// high, else (0, 0); place_board sets it for the open display.
extern int board_origin_x, board_origin_y;
void place_board();

extern int level_table[11][11][31];   // [x][y][level index]
extern Board board;
extern int level_complete, stuck, cells_left, last_cell_code;

void read_levels();
void start_level();
void lay_out_level();
void count_cells();
void draw_level_banner();             // level.jpg with the level number
// A particle burst over the cell whose corner is (cell_px, cell_py) from the board's.
void burst_over_cell(int cell_px, int cell_py);
// A copy of level `number` (1..31) as laid out; empty for other numbers.
void level_board(int number, Board out);
