// SPDX-License-Identifier: GPL-3.0-or-later
// Redo puts back exactly the position an undo took back from: board, piece,
// used teleports and the undo stack, as many times as there were undos, also
// where undo itself cannot restore the position (an undone teleport jump). A
// new move, a restart or leaving the level leaves nothing to redo. In play it
// is the y key and the pad's right stick button.
#include <gtest/gtest.h>
#include <cstring>
#include "tests/support/events.h"
#include "tests/support/game_harness.h"
#include "screens/screens.h"

using namespace harness;

namespace {

struct Position {
  Board cells;
  float x, y;
  int undos;
  UndoRecord top;
};

Position position_now() {
  Position p;
  memcpy(p.cells, board, sizeof(Board));
  p.x = piece_sprite.x;
  p.y = piece_sprite.y;
  p.undos = undo_count;
  p.top = undo_count > 0 ? undo_stack[undo_count - 1] : UndoRecord{};
  return p;
}

void expect_position(const Position& want) {
  EXPECT_EQ(memcmp(board, want.cells, sizeof(Board)), 0) << "the board differs";
  EXPECT_EQ(piece_sprite.x, want.x);
  EXPECT_EQ(piece_sprite.y, want.y);
  ASSERT_EQ(undo_count, want.undos);
  if (undo_count > 0) {
    EXPECT_EQ(memcmp(&undo_stack[undo_count - 1], &want.top, sizeof(UndoRecord)), 0);
  }
}

void glide_frame() {
  switch (move_direction) {
    case DIR_RIGHT: glide_right(); break;
    case DIR_LEFT: glide_left(); break;
    case DIR_DOWN: glide_down(); break;
    case DIR_UP: glide_up(); break;
  }
}

// One committed move, glided to its end.
void move(int dx, int dy, int direction) {
  int cx, cy;
  piece_cell(&cx, &cy);
  ASSERT_EQ(can_move(cx + dx, cy + dy, direction, 1), 1);
  start_move(direction);
  while (move_direction != 0) glide_frame();
}

class Redo : public ::testing::Test {
 protected:
  void SetUp() override {
    clean_game(1, 0, 0);
    forget_redo();
  }
  // A 3 above a teleport whose partner leads on to a 2.
  void teleport_board() {
    board[1][1] = 3;
    board[1][2] = CELL_TELEPORT_1A;
    board[7][7] = CELL_TELEPORT_1B;
    board[7][8] = 2;
    put_piece(1, 1);
  }
};

TEST_F(Redo, AfterAnUndoneTeleportJumpRestoresThePositionNotTheMove) {
  teleport_board();
  ASSERT_NO_FATAL_FAILURE(move(0, 1, DIR_DOWN));
  ASSERT_EQ(piece_column(), 7);
  const Position jumped = position_now();
  undo_move();
  // The undo is lossy: the entry teleport stays used up, so moving down again
  // would not jump. Redo must bring back the jump's end, not replay the move.
  ASSERT_EQ(board[1][2], CELL_EMPTY);
  redo_move();
  expect_position(jumped);
  EXPECT_EQ(redo_count, 0);
  // And that position's undo works as before.
  undo_move();
  EXPECT_EQ(piece_column(), 1);
  EXPECT_EQ(board[1][1], 3);
}

TEST_F(Redo, AsManyRedosAsUndosEachBackToItsPosition) {
  const char* rows[10] = {"S222a.....", "..........", "..........", ".......A2.",
                          "..........", "..........", "..........", "..........",
                          "..........", ".........G"};
  set_board(rows);
  put_piece(0, 0);
  for (int i = 1; i <= 4; i++) ASSERT_NO_FATAL_FAILURE(move(1, 0, DIR_RIGHT));
  ASSERT_EQ(piece_column(), 7);  // the fourth move jumped
  // Each redo gives back the position its undo started from: after the undone
  // jump that is the lossy one, with the entry teleport used up.
  Position before_undo[3];
  for (int i = 0; i < 3; i++) {
    before_undo[i] = position_now();
    undo_move();
  }
  ASSERT_EQ(undo_count, 1);
  EXPECT_EQ(redo_count, 3);
  for (int i = 2; i >= 0; i--) {
    SCOPED_TRACE(i);
    redo_move();
    expect_position(before_undo[i]);
  }
  const Position last = position_now();
  redo_move();  // nothing left to redo
  expect_position(last);
}

struct Clearing {
  const char* what;
  void (*act)();
};

TEST_F(Redo, NothingToRedoAfterANewMoveARestartOrLeaving) {
  const char* rows[10] = {"S2222.....", "..........", "..........", "..........",
                          "..........", "..........", "..........", "..........",
                          "..........", ".........G"};
  const Clearing cases[] = {
      {"a new move", [] { move(1, 0, DIR_RIGHT); }},
      {"a restart", [] { start_level(); }},
      {"leaving for the main menu and coming back", [] {
         enter_intro();
         start_level();
       }},
  };
  open_display(240, 320);
  for (const Clearing& c : cases) {
    SCOPED_TRACE(c.what);
    clean_game(1, 0, 0);
    forget_redo();
    set_level(1, rows);
    current_level = 1;
    start_level();
    ASSERT_NO_FATAL_FAILURE(move(1, 0, DIR_RIGHT));
    ASSERT_NO_FATAL_FAILURE(move(1, 0, DIR_RIGHT));
    undo_move();
    ASSERT_EQ(redo_count, 1);
    c.act();
    EXPECT_EQ(redo_count, 0);
    const Position now = position_now();
    redo_move();
    expect_position(now);
  }
}

// In play: y and the pad's button 10 redo one undo a press, at rest.
TEST_F(Redo, ByKeyAndPadInPlay) {
  TempFolder folder;
  open_display(240, 320);
  clean_game(1, 0, 0);
  forget_redo();
  control_scheme = 4;
  fades_off = 1;
  const char* rows[10] = {"S2222.....", "..........", "..........", "..........",
                          "..........", "..........", "..........", "..........",
                          "..........", ".........G"};
  set_level(1, rows);
  current_level = 1;
  start_level();
  ASSERT_TRUE(run_until_phase("faza6"));
  for (int i = 0; i < 3; i++) ASSERT_NO_FATAL_FAILURE(move(1, 0, DIR_RIGHT));
  const Position three = position_now();
  for (int i = 0; i < 2; i++) {
    key_press(SDLK_u);
    frame();
    key_release(SDLK_u);
    frame();
  }
  ASSERT_EQ(undo_count, 1);
  key_press(SDLK_y);
  frame();
  EXPECT_EQ(undo_count, 2);
  frames(5);  // still held: one redo a press
  EXPECT_EQ(undo_count, 2);
  key_release(SDLK_y);
  frame();
  SDL_Event e = pad_button_event(10, true);
  SDL_PushEvent(&e);
  frame();
  expect_position(three);
}

}  // namespace
