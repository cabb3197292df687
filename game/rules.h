// SPDX-License-Identifier: GPL-3.0-or-later
// The rulebook: pure functions on cell codes, shared by the game and the solver.
#pragma once

enum {
  CELL_EMPTY = 0,
  CELL_ARROW_RIGHT = 10, CELL_ARROW_UP = 11, CELL_ARROW_LEFT = 12, CELL_ARROW_DOWN = 13,
  CELL_START = 14, CELL_GOAL = 15,
  CELL_TELEPORT_1A = 16, CELL_TELEPORT_2A = 17, CELL_TELEPORT_3A = 18,
  CELL_TELEPORT_1B = 19, CELL_TELEPORT_2B = 20, CELL_TELEPORT_3B = 21
};
enum { DIR_NONE = 0, DIR_RIGHT = 1, DIR_LEFT = 2, DIR_DOWN = 3, DIR_UP = 4 };

// A board is [x][y], 11 × 11; the 11th column and row stay empty.
typedef int Board[11][11];

// Codes below 1 and above 21 mean no cell.
bool is_cell(int code);
bool is_number(int code);
bool is_arrow(int code);
bool is_teleport(int code);
int arrow_direction(int code);         // DIR_* of an arrow cell, else 0
int teleport_partner(int code);        // 16<->19, 17<->20, 18<->21, else 0
void direction_step(int direction, int* dx, int* dy);
// The cell behind target (x, y) for a move in `direction`: the source cell.
void cell_behind(int x, int y, int direction, int* sx, int* sy);
bool source_allows(int source, int direction);
// Whether `target` may be entered in `direction`; cells_left is consulted only
// for the goal (legal below 3).
bool target_allows(int target, int direction, int cells_left);
// What a cell becomes when the piece leaves it.
int cell_after_leaving(int code);
// Non-empty playable cells (x, y 0..9); last_code gets the last one met in x-major order.
int count_board_cells(const Board board, int* last_code);
// The cell holding `code`, scanning x then y; false when there is none.
bool find_code(const Board board, int code, int* x, int* y);
