// SPDX-License-Identifier: GPL-3.0-or-later
// The gliding piece frame by frame at both frame rates and scales, and undo.
#include <gtest/gtest.h>
#include <vector>
#include "tests/support/game_harness.h"

using namespace harness;

namespace {

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override { clean_game(1, 0, 0); }
};

void glide_frame() {
  switch (move_direction) {
    case DIR_RIGHT: glide_right(); break;
    case DIR_LEFT: glide_left(); break;
    case DIR_DOWN: glide_down(); break;
    case DIR_UP: glide_up(); break;
  }
}

struct GlideCase {
  int rate, scale, direction;
  int frames, step;          // frames per move, pixels per frame
  int first_frame;           // of the direction's strip
  float frame_advance;       // per glide frame
};

const GlideCase glide_cases[] = {
    {20, 1, DIR_RIGHT, 8, 3, 0, 0.25f},   {20, 1, DIR_UP, 8, 3, 15, 0.25f},
    {20, 2, DIR_LEFT, 8, 6, 5, 0.25f},    {20, 2, DIR_DOWN, 8, 6, 10, 0.25f},
    {15, 1, DIR_DOWN, 6, 4, 10, 1 / 3.0f}, {15, 1, DIR_LEFT, 6, 4, 5, 1 / 3.0f},
    {15, 2, DIR_RIGHT, 6, 8, 0, 1 / 3.0f}, {15, 2, DIR_UP, 6, 8, 15, 1 / 3.0f},
};

TEST_F(MotionTest, GlideFrameByFrame) {
  for (const GlideCase& c : glide_cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " fps, scale " << c.scale << ", direction "
                                    << c.direction);
    clean_game(c.scale, 10, 20);
    frame_rate = c.rate;
    int dx, dy;
    direction_step(c.direction, &dx, &dy);
    // From a 3 at (4, 4) onto a 2; a 5 beyond keeps the piece from being stuck.
    board[4][4] = 3;
    board[4 + dx][4 + dy] = 2;
    board[4 + 2 * dx][4 + 2 * dy] = 5;
    put_piece(4, 4);
    const float x0 = piece_sprite.x, y0 = piece_sprite.y;
    ASSERT_EQ(can_move(4 + dx, 4 + dy, c.direction, 1), 1);

    start_move(c.direction);  // the first glide frame runs at once
    for (int f = 1; f <= c.frames; f++) {
      SCOPED_TRACE(f);
      if (f > 1) glide_frame();
      EXPECT_EQ(piece_sprite.x, x0 + dx * c.step * f);
      EXPECT_EQ(piece_sprite.y, y0 + dy * c.step * f);
      EXPECT_FLOAT_EQ(piece_frame, c.first_frame + c.frame_advance * f);
      EXPECT_EQ(move_ticks_left, c.frames - f);
      if (f < c.frames) {
        EXPECT_EQ(move_direction, c.direction);
        EXPECT_EQ(board[4][4], 3);  // the cell left changes only on arrival
      }
    }
    EXPECT_EQ(move_direction, 0);
    EXPECT_EQ(board[4][4], 2);
    EXPECT_EQ(piece_sprite.x, x0 + dx * 24 * c.scale);
    EXPECT_EQ(piece_sprite.y, y0 + dy * 24 * c.scale);
    // Two animation frames a move; the piece keeps its frame at rest.
    EXPECT_FLOAT_EQ(piece_frame, c.first_frame + 2.0f);
  }
}

TEST_F(MotionTest, MoveRightFrom48At20Fps) {
  board[2][0] = 4;
  board[3][0] = 4;
  board[4][0] = 4;
  put_piece(2, 0);
  ASSERT_EQ(piece_sprite.x, 48);
  ASSERT_EQ(can_move(3, 0, DIR_RIGHT, 1), 1);
  start_move(DIR_RIGHT);
  std::vector<int> xs;
  xs.push_back((int)piece_sprite.x);
  while (move_direction != 0 && xs.size() < 20) {
    glide_right();
    xs.push_back((int)piece_sprite.x);
  }
  EXPECT_EQ(xs, (std::vector<int>{51, 54, 57, 60, 63, 66, 69, 72}));
}

TEST_F(MotionTest, DrawnFramesOfAMoveUp) {
  board[0][5] = 4;
  board[0][4] = 4;
  board[0][3] = 4;
  put_piece(0, 5);
  ASSERT_EQ(can_move(0, 4, DIR_UP, 1), 1);
  start_move(DIR_UP);
  std::vector<float> frames_seen{piece_frame};
  std::vector<int> drawn{(int)piece_frame};
  while (move_direction != 0 && frames_seen.size() < 20) {
    glide_up();
    frames_seen.push_back(piece_frame);
    drawn.push_back((int)piece_frame);
  }
  ASSERT_EQ(frames_seen.size(), 8u);
  for (int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(frames_seen[i], 15.25f + 0.25f * i);
  EXPECT_EQ(drawn, (std::vector<int>{15, 15, 15, 16, 16, 16, 16, 17}));
}

TEST_F(MotionTest, AnimationWrapsPastTheStripsLastFrame) {
  board[0][0] = 4;
  board[1][0] = 4;
  board[2][0] = 4;
  put_piece(0, 0);
  move_direction = DIR_RIGHT;
  move_ticks_left = 5;
  piece_frame = 4.25f;
  glide_right();
  EXPECT_EQ(piece_frame, 0.0f);
  piece_frame = 4.0f;  // not past the last frame yet
  glide_right();
  EXPECT_EQ(piece_frame, 4.25f);
}

TEST_F(MotionTest, FrameRateDropDuringAGlideEndsOnTheCell) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    clean_game(scale, 0, 0);
    board[2][3] = 4;
    board[2][2] = 4;
    board[2][1] = 4;
    put_piece(2, 3);
    ASSERT_EQ(can_move(2, 2, DIR_UP, 1), 1);
    start_move(DIR_UP);  // 8 frames at 20 fps
    glide_up();
    frame_rate = 15;  // the pacer lowers the rate: the step grows to 4 × scale
    glide_up();
    EXPECT_EQ(piece_sprite.y, (3 * 24 - 3 - 3 - 4) * scale);
    while (move_direction != 0) glide_up();
    EXPECT_EQ(piece_sprite.y, 2 * 24 * scale);
    EXPECT_EQ(piece_row(), 2);
    EXPECT_EQ(board[2][3], 3);
    EXPECT_EQ(board[2][2], 4);
  }
}

TEST_F(MotionTest, UndoBringsBackADestroyedCell) {
  board[3][3] = 1;
  board[4][3] = 2;
  put_piece(3, 3);
  ASSERT_EQ(can_move(4, 3, DIR_RIGHT, 1), 1);
  start_move(DIR_RIGHT);
  while (move_direction != 0) glide_right();
  ASSERT_EQ(board[3][3], 0);
  float frame = piece_frame;
  int bursts = burst_life[0];
  undo_move();
  EXPECT_EQ(undo_count, 0);
  EXPECT_EQ(board[3][3], 1);
  EXPECT_EQ(board[4][3], 2);
  EXPECT_EQ(piece_column(), 3);
  EXPECT_EQ(piece_row(), 3);
  EXPECT_EQ(piece_frame, frame);
  EXPECT_EQ(burst_life[0], bursts);
  EXPECT_EQ(stuck, 1);  // it was stuck on the 2; undo leaves the flag to the game screen
}

TEST_F(MotionTest, UndoKeepsStuckAndComplete) {
  board[3][3] = 1;
  board[3][4] = CELL_GOAL;
  put_piece(3, 3);
  ASSERT_EQ(can_move(3, 4, DIR_DOWN, 1), 1);
  start_move(DIR_DOWN);
  while (move_direction != 0) glide_down();
  ASSERT_EQ(level_complete, 1);
  undo_move();
  EXPECT_EQ(level_complete, 1);
  EXPECT_EQ(stuck, 1);
  EXPECT_EQ(board[3][3], 1);
  EXPECT_EQ(board[3][4], CELL_GOAL);
}

TEST_F(MotionTest, UndoOfATeleport) {
  board[1][1] = 3;
  board[1][2] = CELL_TELEPORT_1A;
  board[7][7] = CELL_TELEPORT_1B;
  board[7][8] = 2;
  put_piece(1, 1);
  ASSERT_EQ(can_move(1, 2, DIR_DOWN, 1), 1);
  start_move(DIR_DOWN);
  while (move_direction != 0) glide_down();
  ASSERT_EQ(piece_column(), 7);
  ASSERT_EQ(piece_row(), 7);
  ASSERT_EQ(board[1][1], 2);
  undo_move();
  EXPECT_EQ(piece_column(), 1);
  EXPECT_EQ(piece_row(), 1);
  EXPECT_EQ(board[1][1], 3);
  EXPECT_EQ(board[1][2], 0);  // the entry stays used up
  EXPECT_EQ(board[7][7], CELL_TELEPORT_1B);
}

TEST_F(MotionTest, TwoRecordsOfOneFrameRestoreTheSameCellTwice) {
  board[5][5] = 2;
  board[6][5] = 3;
  board[5][6] = 3;
  put_piece(5, 5);
  ASSERT_EQ(can_move(5, 6, DIR_DOWN, 1), 1);   // a key move
  ASSERT_EQ(can_move(6, 5, DIR_RIGHT, 1), 1);  // and a pad move in the same frame
  start_move(DIR_RIGHT);
  while (move_direction != 0) glide_right();
  ASSERT_EQ(board[5][5], 1);
  undo_move();
  undo_move();
  EXPECT_EQ(undo_count, 0);
  EXPECT_EQ(board[5][5], 2);
  EXPECT_EQ(piece_column(), 5);
}

TEST_F(MotionTest, FullStackDropsTheOldestRecord) {
  for (int i = 0; i < 501; i++) push_undo(UndoRecord{i, 2 * i, 1 + i % 9, i % 10, i / 10 % 10});
  EXPECT_EQ(undo_count, 501);
  push_undo(UndoRecord{9000, 9001, 7, 3, 4});
  EXPECT_EQ(undo_count, 501);
  EXPECT_EQ(undo_stack[0].piece_x, 1);  // record 0 is gone
  EXPECT_EQ(undo_stack[499].piece_x, 500);
  EXPECT_EQ(undo_stack[500].piece_x, 9000);

  // All 501 can be taken back, newest first.
  undo_move();
  EXPECT_EQ(piece_sprite.x, 9000);
  EXPECT_EQ(piece_sprite.y, 9001);
  EXPECT_EQ(board[3][4], 7);
  while (undo_count > 0) undo_move();
  EXPECT_EQ(piece_sprite.x, 1);
  EXPECT_EQ(piece_sprite.y, 2);
  EXPECT_EQ(board[1][0], 2);
}

TEST_F(MotionTest, CommittedMovesBeyondTheStackSizeKeepTheLatest) {
  // 600 committed tests without a glide: each pushes a record, told apart by the
  // piece's position at the time.
  board[0][0] = 9;
  board[1][0] = 9;
  put_piece(0, 0);
  for (int i = 0; i < 600; i++) {
    piece_sprite.y = (float)i;  // mark each record by the piece's position
    ASSERT_EQ(can_move(1, 0, DIR_RIGHT, 1), 1);
  }
  EXPECT_EQ(undo_count, 501);
  EXPECT_EQ(undo_stack[0].piece_y, 99);
  EXPECT_EQ(undo_stack[500].piece_y, 599);
}

}  // namespace
