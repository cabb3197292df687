// SPDX-License-Identifier: GPL-3.0-or-later
// The gliding piece and the undo stack.
#include "game/motion.h"
#include <cstring>
#include "app/media.h"
#include "app/pacer.h"
#include "game/level.h"
#include "game/moves.h"
#include "game/records.h"

// Moves the piece from cell to cell and keeps the moves that can be taken back or made again.
// start_move sets direction, frame and tick count and takes the first step; further glide calls
// count the ticks down, and the last one snaps the piece to its cell and calls arrive, which
// updates the board. can_move with commit 1 pushes the undo record and clears direction and ticks,
// so it must run before start_move.
int move_direction;
int move_ticks_left;
float piece_frame;
UndoRecord undo_stack[501];
int undo_count;
int redo_count;

namespace {
struct RedoRecord {
  Board board;
  float piece_x, piece_y;
  UndoRecord undone;
};
RedoRecord redo_stack[501];  // never deeper than the undo stack
}  // namespace

void push_undo(const UndoRecord& record) {
  const int size = (int)(sizeof undo_stack / sizeof undo_stack[0]);
  if (undo_count >= size) {
    // Full: the oldest move can no longer be taken back, the latest 501 can.
    memmove(&undo_stack[0], &undo_stack[1], (size - 1) * sizeof undo_stack[0]);
    undo_count = size - 1;
  }
  undo_stack[undo_count++] = record;
}

// Each direction has five frames in a row: right from 0, left from 5, down from 10, up from 15.
static int first_frame(int direction) { return (direction - 1) * 5; }

// The nearest cell corner along one axis. A glide is at most a few pixels off it
// (the frame rate may drop while it runs), far less than half a cell.
static float snap(float position, int origin) {
  int offset = (int)(position - (float)origin);
  int cell = (offset + CELL_PX / 2) / CELL_PX;
  // Integer division rounds toward zero, so a negative offset is mirrored to round to the nearest
  // cell as well.
  if (offset < 0) cell = -((-offset + CELL_PX / 2) / CELL_PX);
  return (float)(origin + cell * CELL_PX);
}

static void glide(int direction) {
  float first = (float)first_frame(direction);
  if (piece_frame > first + 4.0f)
    piece_frame = first;
  else
    piece_frame += 5.0f / (float)frame_rate;
  move_ticks_left--;
  // Step and tick count balance: 24 ticks of ui_scale at 60 frames a second, 8 ticks of three
  // times that at 20.
  float step = (float)(ui_scale * (60 / frame_rate));
  switch (direction) {
    case DIR_RIGHT: piece_sprite.x += step; break;
    case DIR_LEFT: piece_sprite.x -= step; break;
    case DIR_DOWN: piece_sprite.y += step; break;
    case DIR_UP: piece_sprite.y -= step; break;
  }
  // The snap must precede arrive, which finds the cell by truncating: a piece a pixel short would
  // count as in the cell before.
  if (move_ticks_left == 0) {
    if (direction == DIR_RIGHT || direction == DIR_LEFT)
      piece_sprite.x = snap(piece_sprite.x, board_origin_x);
    else
      piece_sprite.y = snap(piece_sprite.y, board_origin_y);
    arrive();
  }
}

void glide_right() { glide(DIR_RIGHT); }
void glide_left() { glide(DIR_LEFT); }
void glide_down() { glide(DIR_DOWN); }
void glide_up() { glide(DIR_UP); }

void start_move(int direction) {
  forget_redo();
  tally.moves++;
  piece_frame = (float)first_frame(direction);
  move_direction = direction;
  move_ticks_left = 24 / (60 / frame_rate);
  switch (direction) {
    case DIR_RIGHT: glide_right(); break;
    case DIR_LEFT: glide_left(); break;
    case DIR_DOWN: glide_down(); break;
    case DIR_UP: glide_up(); break;
  }
}

void take_back(const UndoRecord& record, Board on, float* x, float* y) {
  *x = (float)record.piece_x;
  *y = (float)record.piece_y;
  if (record.cell_x >= 0 && record.cell_y >= 0 && record.cell_x < 10 && record.cell_y < 10)
    on[record.cell_x][record.cell_y] = record.cell_code;
}

void undo_move() {
  if (undo_count <= 0) return;
  if (redo_count < (int)(sizeof redo_stack / sizeof redo_stack[0])) {
    RedoRecord& r = redo_stack[redo_count++];
    memcpy(r.board, board, sizeof(Board));
    r.piece_x = piece_sprite.x;
    r.piece_y = piece_sprite.y;
    r.undone = undo_stack[undo_count - 1];
  }
  undo_count--;
  // The popped slot still holds its record, since lowering the count erases nothing.
  take_back(undo_stack[undo_count], board, &piece_sprite.x, &piece_sprite.y);
}

void redo_move() {
  if (redo_count <= 0 || move_direction != 0) return;
  const RedoRecord& r = redo_stack[--redo_count];
  memcpy(board, r.board, sizeof(Board));
  piece_sprite.x = r.piece_x;
  piece_sprite.y = r.piece_y;
  // The redone move can be undone again.
  push_undo(r.undone);
}

void forget_redo() { redo_count = 0; }
