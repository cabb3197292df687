/*
 * Judges a move in two halves, source_allows for the cell being left and target_allows for the one
 * entered; cell_after_leaving then gives what the left cell turns into. Nothing is stored between
 * calls, so callers can pass a live board or a copy.
 */
#include "game/rules.h"

bool is_cell(int code) { return code >= 1 && code <= CELL_TELEPORT_3B; }
bool is_number(int code) { return code >= 1 && code <= 9; }
bool is_arrow(int code) { return code >= CELL_ARROW_RIGHT && code <= CELL_ARROW_DOWN; }
bool is_teleport(int code) { return code >= CELL_TELEPORT_1A && code <= CELL_TELEPORT_3B; }

int arrow_direction(int code) {
  switch (code) {
    case CELL_ARROW_RIGHT: return DIR_RIGHT;
    case CELL_ARROW_UP: return DIR_UP;
    case CELL_ARROW_LEFT: return DIR_LEFT;
    case CELL_ARROW_DOWN: return DIR_DOWN;
    default: return DIR_NONE;
  }
}

int teleport_partner(int code) {
  // Relies on the A and B codes forming two consecutive runs in the same order; renumbering them
  // breaks the offset.
  if (code >= CELL_TELEPORT_1A && code <= CELL_TELEPORT_3A) return code + 3;
  if (code >= CELL_TELEPORT_1B && code <= CELL_TELEPORT_3B) return code - 3;
  return 0;
}

// y grows downward; an unknown direction gives 0, 0, so cell_behind then returns the target
// itself.
void direction_step(int direction, int* dx, int* dy) {
  *dx = direction == DIR_RIGHT ? 1 : direction == DIR_LEFT ? -1 : 0;
  *dy = direction == DIR_DOWN ? 1 : direction == DIR_UP ? -1 : 0;
}

void cell_behind(int x, int y, int direction, int* sx, int* sy) {
  int dx, dy;
  direction_step(direction, &dx, &dy);
  *sx = x - dx;
  *sy = y - dy;
}

bool source_allows(int source, int direction) {
  return !is_arrow(source) || arrow_direction(source) == direction;
}

bool target_allows(int target, int direction, int cells_left) {
  if (is_number(target) || is_teleport(target)) return true;
  if (is_arrow(target)) return arrow_direction(target) == direction;
  // The count includes the goal and a non-empty source, so 2 passes when just those remain.
  if (target == CELL_GOAL) return cells_left < 3;
  return false;  // empty, the start cell, and codes the game does not know
}

// 3 becomes 2, and 1 becomes 0, which is CELL_EMPTY.
int cell_after_leaving(int code) { return is_number(code) ? code - 1 : CELL_EMPTY; }

int count_board_cells(const Board board, int* last_code) {
  int count = 0;
  *last_code = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (is_cell(board[x][y])) {
        count++;
        *last_code = board[x][y];
      }
  return count;
}

bool find_code(const Board board, int code, int* x, int* y) {
  for (int cx = 0; cx < 10; cx++)
    for (int cy = 0; cy < 10; cy++)
      if (board[cx][cy] == code) {
        *x = cx;
        *y = cy;
        return true;
      }
  // x and y stay unwritten here.
  return false;
}
