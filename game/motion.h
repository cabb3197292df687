// SPDX-License-Identifier: GPL-3.0-or-later
// The gliding piece and the undo stack.
#pragma once
#include "game/rules.h"

struct UndoRecord {
  int piece_x, piece_y;
  int cell_code, cell_x, cell_y;
};

extern int move_direction;      // 0 at rest
extern int move_ticks_left;
extern float piece_frame;
extern UndoRecord undo_stack[501];
extern int undo_count;

void push_undo(const UndoRecord& record);   // drops the oldest when full
void start_move(int direction);
void glide_right();
void glide_left();
void glide_down();
void glide_up();
void undo_move();
// Redo: each undo keeps the whole position it took back from (board, piece,
// the record it popped), so a redo puts exactly that back, also after an
// undone teleport jump that undo alone cannot restore.
extern int redo_count;
void redo_move();    // at rest only, like undo; nothing when there is no redo
void forget_redo();  // a new move, a restart, leaving the level
// What undo_move does with one record, on any board and piece position (the
// hint takes moves back on a copy this way).
void take_back(const UndoRecord& record, Board on, float* x, float* y);
