// SPDX-License-Identifier: GPL-3.0-or-later
// The move rules on the game's board and piece: which moves are legal, what a
// committed move records, what arriving does to the cells, teleports, the goal,
// counting the cells and finding the piece stuck.
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "tests/support/game_harness.h"

using namespace harness;

namespace {

// Each test starts at scale 1 with the board's corner at pixel (8, 16), so cell (x, y) has its top
// left at (8 + 24x, 16 + 24y). The two offsets differ, which lets the pixel checks catch swapped
// axes as well as a forgotten offset.
class MovesTest : public ::testing::Test {
 protected:
  void SetUp() override { clean_game(1, 8, 16); }
};

// One row of the move table, run once without and once with commit. The commit test also compares
// legal with undo_count, so it must be exactly 0 or 1.
struct MoveCase {
  const char* name;
  int source, target, direction;
  // These matter to the goal rows: source and goal make two cells and the move is legal, while one
  // extra makes three and it is refused.
  int extra_cells;  // further numbered cells far away on the board
  int legal;
};

// The piece stands on the source at (4, 4); the target is the neighbour in the
// move's direction.
const MoveCase move_cases[] = {
    {"number onto number", 3, 1, DIR_RIGHT, 0, 1},
    {"number onto 9 going up", 1, 9, DIR_UP, 0, 1},
    {"onto empty", 2, CELL_EMPTY, DIR_LEFT, 0, 0},
    {"onto a negative code", 2, -56, DIR_DOWN, 0, 0},
    {"onto code 22", 2, 22, DIR_RIGHT, 0, 0},
    {"onto code 127", 2, 127, DIR_RIGHT, 0, 0},
    {"onto the start", 2, CELL_START, DIR_RIGHT, 0, 0},
    {"start onto number", CELL_START, 5, DIR_DOWN, 0, 1},
    {"goal onto number", CELL_GOAL, 1, DIR_LEFT, 0, 1},
    {"right onto arrow left", 1, CELL_ARROW_LEFT, DIR_RIGHT, 0, 0},
    {"left onto arrow left", 1, CELL_ARROW_LEFT, DIR_LEFT, 0, 1},
    {"right onto arrow right", 1, CELL_ARROW_RIGHT, DIR_RIGHT, 0, 1},
    {"up onto arrow right", 1, CELL_ARROW_RIGHT, DIR_UP, 0, 0},
    {"up onto arrow up", 1, CELL_ARROW_UP, DIR_UP, 0, 1},
    {"down onto arrow up", 1, CELL_ARROW_UP, DIR_DOWN, 0, 0},
    {"down onto arrow down", 1, CELL_ARROW_DOWN, DIR_DOWN, 0, 1},
    {"left onto arrow down", 1, CELL_ARROW_DOWN, DIR_LEFT, 0, 0},
    {"from arrow up going up", CELL_ARROW_UP, 4, DIR_UP, 0, 1},
    {"from arrow up going right", CELL_ARROW_UP, 4, DIR_RIGHT, 0, 0},
    {"from arrow up going down", CELL_ARROW_UP, 4, DIR_DOWN, 0, 0},
    {"from arrow left going left", CELL_ARROW_LEFT, 4, DIR_LEFT, 0, 1},
    {"from arrow left going right", CELL_ARROW_LEFT, 4, DIR_RIGHT, 0, 0},
    {"from arrow right onto arrow right", CELL_ARROW_RIGHT, CELL_ARROW_RIGHT, DIR_RIGHT, 0, 1},
    {"from arrow down onto arrow up", CELL_ARROW_DOWN, CELL_ARROW_UP, DIR_DOWN, 0, 0},
    {"goal with two cells left", 2, CELL_GOAL, DIR_RIGHT, 0, 1},
    {"goal with three cells left", 2, CELL_GOAL, DIR_RIGHT, 1, 0},
    {"goal with four cells left", 2, CELL_GOAL, DIR_UP, 2, 0},
    {"teleport 16", 1, CELL_TELEPORT_1A, DIR_RIGHT, 0, 1},
    {"teleport 18", 1, CELL_TELEPORT_3A, DIR_LEFT, 0, 1},
    {"teleport 19", 1, CELL_TELEPORT_1B, DIR_UP, 0, 1},
    {"teleport 21", 1, CELL_TELEPORT_3B, DIR_DOWN, 0, 1},
    {"from teleport onto number", CELL_TELEPORT_2B, 3, DIR_RIGHT, 0, 1},
};

// Rows grow downwards, so DIR_UP gives (4, 3) and DIR_DOWN gives (4, 5).
void neighbour(int direction, int* x, int* y) {
  int dx = 0, dy = 0;
  direction_step(direction, &dx, &dy);
  *x = 4 + dx;
  *y = 4 + dy;
}

// Lays case c out: the piece on the source at (4, 4), the target beside it in
// the move's direction (at *tx, *ty), the extra cells, and a move in progress
// (down, 5 ticks left) for the committing step to end.
void lay_out_move(const MoveCase& c, int* tx, int* ty) {
  // The board has to be emptied for each row of the table, because cells left from an earlier row
  // would be counted and could turn a legal goal move into a refused one.
  clean_game(1, 8, 16);
  neighbour(c.direction, tx, ty);
  board[4][4] = c.source;
  board[*tx][*ty] = c.target;
  // Column 0 is out of reach of the piece, whose source and target lie in columns 3 to 5, so these
  // cells change the count and nothing else.
  for (int i = 0; i < c.extra_cells; i++) board[0][i] = 7;
  put_piece(4, 4);
  // Both values are nonzero so that a move ended by can_move, which leaves zeros, can be told from
  // one it did not touch.
  move_direction = DIR_DOWN;
  move_ticks_left = 5;
}

// With a last argument of 0, can_move answers the question without pushing a record, ending the
// move in progress or changing either cell. It may still refresh cells_left, as
// GoalTestCountsTheCells shows.
TEST_F(MovesTest, TableOfMovesWithoutCommit) {
  for (const MoveCase& c : move_cases) {
    SCOPED_TRACE(c.name);
    int tx, ty;
    lay_out_move(c, &tx, &ty);  // the move in progress is left alone without commit
    EXPECT_EQ(can_move(tx, ty, c.direction, 0), c.legal);
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(move_direction, DIR_DOWN);
    EXPECT_EQ(move_ticks_left, 5);
    EXPECT_EQ(board[4][4], c.source);
    EXPECT_EQ(board[tx][ty], c.target);
  }
}

TEST_F(MovesTest, TableOfMovesWithCommit) {
  for (const MoveCase& c : move_cases) {
    SCOPED_TRACE(c.name);
    int tx, ty;
    lay_out_move(c, &tx, &ty);
    int result = can_move(tx, ty, c.direction, 1);
    EXPECT_EQ(result, c.legal);
    // is_arrow comes first so that arrow_direction is asked about arrow codes only. An arrow down
    // going down onto an arrow up is not a source refusal: there the target refuses, and the other
    // branch applies.
    bool source_refuses = is_arrow(c.source) && arrow_direction(c.source) != c.direction;
    if (source_refuses) {
      // Refused by the source cell: returns before the commit step.
      EXPECT_EQ(move_direction, DIR_DOWN);
      EXPECT_EQ(move_ticks_left, 5);
    } else {
      // Committing ends the move in progress even when the target then refuses. A 2 moving onto an
      // empty cell returns 0 and pushes no record, yet direction and ticks are both cleared.
      EXPECT_EQ(move_direction, 0);
      EXPECT_EQ(move_ticks_left, 0);
    }
    // This has to be an ASSERT, since the record read below exists only if exactly one was pushed.
    ASSERT_EQ(undo_count, c.legal);
    if (c.legal) {
      // The record describes the state before the move: the piece at pixel (104, 112) and the
      // source code not yet lowered, because the cell changes only in arrive().
      const UndoRecord& r = undo_stack[0];
      EXPECT_EQ(r.piece_x, 8 + 4 * 24);
      EXPECT_EQ(r.piece_y, 16 + 4 * 24);
      EXPECT_EQ(r.cell_code, c.source);
      EXPECT_EQ(r.cell_x, 4);
      EXPECT_EQ(r.cell_y, 4);
    }
  }
}

// The far and near edges are refused at different points. Index 10 gets as far as the commit step
// and so ends the move in progress, while index -1 returns before it.
TEST_F(MovesTest, BordersRefuseMovesOffTheBoard) {
  struct Border {
    int x, y, tx, ty, direction;
  } borders[] = {
      {9, 3, 10, 3, DIR_RIGHT}, {4, 9, 4, 10, DIR_DOWN},
      {0, 3, -1, 3, DIR_LEFT},  {4, 0, 4, -1, DIR_UP},
  };
  for (const Border& b : borders) {
    SCOPED_TRACE(b.direction);
    clean_game(1, 8, 16);
    board[b.x][b.y] = 5;
    put_piece(b.x, b.y);
    EXPECT_EQ(can_move(b.tx, b.ty, b.direction, 0), 0);
    // Set only after the call without commit, so the checks below show what the committing call
    // alone did.
    move_direction = DIR_RIGHT;
    move_ticks_left = 3;
    EXPECT_EQ(can_move(b.tx, b.ty, b.direction, 1), 0);
    EXPECT_EQ(undo_count, 0);
    if (b.tx < 0 || b.ty < 0) {
      // The coordinate test returns before anything else.
      EXPECT_EQ(move_direction, DIR_RIGHT);
      EXPECT_EQ(move_ticks_left, 3);
    } else {
      EXPECT_EQ(move_direction, 0);
      EXPECT_EQ(move_ticks_left, 0);
    }
  }
}

TEST_F(MovesTest, PieceCellTruncatesTowardZero) {
  ui_scale = 2;
  // At scale 2 a cell is 48 pixels wide. The offset from the board's edge is 3 * 48 + 47.9 =
  // 191.9, and 191.9 / 48 is just under 4, so the column must still be 3; rounding would give 4.
  piece_sprite.x = 8 + 3 * 48 + 47.9f;
  piece_sprite.y = 16 + 5 * 48;
  EXPECT_EQ(piece_column(), 3);
  EXPECT_EQ(piece_row(), 5);
  // One tenth of a pixel further on, the offset is exactly 192 and the column becomes 4.
  piece_sprite.x = 8 + 4 * 48;
  EXPECT_EQ(piece_column(), 4);
}

// Makes the piece arrive on (x, y) from the cell behind it, as the glide's last frame does.
void arrive_at(int x, int y, int direction) {
  // The piece is placed first and the direction set before arrive(), which uses it to find the
  // cell just left and then resets it to 0. Nothing here tests legality or pushes a record; tests
  // that need either call can_move beforehand.
  put_piece(x, y);
  move_direction = direction;
  arrive();
}

// It is the cell left behind that changes: (2, 3) drops from 3 to 2, while the 1 arrived on stays
// 1. The burst is laid over the left cell too, at pixel (56, 88).
TEST_F(MovesTest, ArrivingLowersANumberAndStartsABurstOverIt) {
  board[2][3] = 3;
  board[3][3] = 1;
  board[3][4] = 4;  // somewhere to go on
  ASSERT_EQ(can_move(3, 3, DIR_RIGHT, 1), 1);
  arrive_at(3, 3, DIR_RIGHT);
  EXPECT_EQ(board[2][3], 2);
  EXPECT_EQ(board[3][3], 1);
  EXPECT_EQ(move_direction, 0);
  EXPECT_EQ(piece_column(), 3);
  EXPECT_EQ(piece_row(), 3);
  EXPECT_EQ(burst_life[0], 2 * frame_rate);
  EXPECT_EQ(emitters[0].area_x, 8 + 2 * 24);
  EXPECT_EQ(emitters[0].area_y, 16 + 3 * 24);
  EXPECT_EQ(stuck, 0);
}

// A number loses one and every other code listed becomes 0, including the unknown 22 and -56.
// can_move is not called, so whether such a move would be legal plays no part.
TEST_F(MovesTest, LeavingACellTurnsItInto) {
  struct Leave {
    int code, after;
  } cases[] = {{1, 0}, {2, 1}, {9, 8}, {CELL_ARROW_DOWN, 0}, {CELL_START, 0},
               {CELL_GOAL, 0}, {CELL_TELEPORT_2B, 0}, {22, 0}, {-56, 0}};
  for (const Leave& c : cases) {
    SCOPED_TRACE(c.code);
    clean_game(1, 8, 16);
    board[5][5] = c.code;
    board[5][6] = 3;
    arrive_at(5, 6, DIR_DOWN);
    EXPECT_EQ(board[5][5], c.after);
    EXPECT_EQ(board[5][6], 3);
  }
}

TEST_F(MovesTest, ArrowIsDestroyedWhenLeftInItsDirection) {
  board[5][5] = CELL_ARROW_UP;
  board[5][4] = 2;
  // A number that would be a legal target, so the refusal to the right can only come from the
  // arrow under the piece.
  board[6][5] = 2;
  put_piece(5, 5);
  EXPECT_EQ(can_move(6, 5, DIR_RIGHT, 0), 0);
  ASSERT_EQ(can_move(5, 4, DIR_UP, 1), 1);
  arrive_at(5, 4, DIR_UP);
  EXPECT_EQ(board[5][5], 0);
}

// Arriving on a teleport empties the entry and puts the piece on the partner, here from (2, 1) to
// (4, 6). The partner is not triggered by this; it behaves like an ordinary cell and is emptied
// when the piece moves off.
TEST_F(MovesTest, TeleportSendsThePieceToItsPartnerOnce) {
  board[1][1] = 2;
  board[2][1] = CELL_TELEPORT_2A;  // 17
  board[4][6] = CELL_TELEPORT_2B;  // 20
  // Gives the piece a way on from the partner, so that stuck stays 0 and the second move is legal.
  board[5][6] = 3;
  put_piece(1, 1);
  ASSERT_EQ(can_move(2, 1, DIR_RIGHT, 1), 1);
  arrive_at(2, 1, DIR_RIGHT);
  EXPECT_EQ(board[2][1], 0);  // entry used up
  EXPECT_EQ(board[1][1], 1);
  EXPECT_EQ(piece_sprite.x, 8 + 4 * 24);
  EXPECT_EQ(piece_sprite.y, 16 + 6 * 24);
  EXPECT_EQ(board[4][6], CELL_TELEPORT_2B);  // partner keeps its code
  EXPECT_EQ(burst_life[1], 0);                // no burst for the jump
  EXPECT_EQ(stuck, 0);

  ASSERT_EQ(can_move(5, 6, DIR_RIGHT, 1), 1);
  arrive_at(5, 6, DIR_RIGHT);
  EXPECT_EQ(board[4][6], 0);  // the partner is used up once left
  EXPECT_EQ(piece_column(), 5);
  EXPECT_EQ(piece_row(), 6);
}

// The search runs through a whole column before the next, so (3, 8) is found before (7, 2). A
// search by rows would pick (7, 2).
TEST_F(MovesTest, TeleportTakesTheFirstPartnerInColumnOrder) {
  board[0][0] = 1;
  board[1][0] = CELL_TELEPORT_1B;  // 19, partner 16
  board[7][2] = CELL_TELEPORT_1A;
  board[3][8] = CELL_TELEPORT_1A;
  board[3][9] = 2;
  arrive_at(1, 0, DIR_RIGHT);
  EXPECT_EQ(piece_column(), 3);
  EXPECT_EQ(piece_row(), 8);
}

// The entry is emptied even though there is nowhere to go. The piece then stands on a 0, and the
// last check shows that an empty source does not stop it from moving on.
TEST_F(MovesTest, TeleportWithoutPartnerLeavesThePieceWhereItArrived) {
  board[0][0] = 1;
  board[1][0] = CELL_TELEPORT_3A;  // partner 21 is nowhere
  board[2][0] = 4;
  arrive_at(1, 0, DIR_RIGHT);
  EXPECT_EQ(board[1][0], 0);
  EXPECT_EQ(piece_sprite.x, 8 + 1 * 24);
  EXPECT_EQ(piece_sprite.y, 16);
  EXPECT_EQ(stuck, 0);  // it can go on to the right
  EXPECT_EQ(can_move(2, 0, DIR_RIGHT, 0), 1);
}

// The source is a 2, so a 1 remains after leaving it and the goal is not the only cell: no
// completion. Going back empties the goal, and the single cell left is a 1, which does not
// complete the level either.
TEST_F(MovesTest, GoalWithTwoCellsLeftMayBeLeftAgain) {
  board[3][3] = 2;
  board[4][3] = CELL_GOAL;
  put_piece(3, 3);
  ASSERT_EQ(can_move(4, 3, DIR_RIGHT, 1), 1);
  arrive_at(4, 3, DIR_RIGHT);
  EXPECT_EQ(board[3][3], 1);
  EXPECT_EQ(cells_left, 2);
  EXPECT_EQ(level_complete, 0);
  EXPECT_EQ(stuck, 0);
  ASSERT_EQ(can_move(3, 3, DIR_LEFT, 1), 1);
  arrive_at(3, 3, DIR_LEFT);
  EXPECT_EQ(board[4][3], 0);  // the goal is destroyed
  EXPECT_EQ(level_complete, 0);
  EXPECT_EQ(stuck, 1);  // alone on a 1 with nothing around
}

// With a source of 1 the cell left becomes 0, so the goal is the one remaining cell and the level
// is complete. The stuck flag rises as well, because no neighbour can be entered.
TEST_F(MovesTest, ReachingTheGoalSetsCompleteAndStuck) {
  board[3][3] = 1;
  board[3][4] = CELL_GOAL;
  put_piece(3, 3);
  ASSERT_EQ(can_move(3, 4, DIR_DOWN, 1), 1);
  arrive_at(3, 4, DIR_DOWN);
  EXPECT_EQ(cells_left, 1);
  EXPECT_EQ(last_cell_code, CELL_GOAL);
  EXPECT_EQ(level_complete, 1);
  EXPECT_EQ(stuck, 1);
}

TEST_F(MovesTest, CheckStuckLooksAtAllFourNeighbours) {
  struct Stuck {
    const char* name;
    int dx, dy, code, stuck;
  } cases[] = {
      {"number to the right", 1, 0, 2, 0}, {"number to the left", -1, 0, 2, 0},
      {"number below", 0, 1, 2, 0},        {"number above", 0, -1, 2, 0},
      {"wrong arrow right", 1, 0, CELL_ARROW_LEFT, 1},
      {"start above", 0, -1, CELL_START, 1},
      {"unknown code left", -1, 0, 40, 1},
      {"goal with three cells", 1, 0, CELL_GOAL, 1},
  };
  for (const Stuck& c : cases) {
    SCOPED_TRACE(c.name);
    // check_stuck only raises the flag, so every case needs a fresh start for an expected 0 to
    // mean anything.
    clean_game(1, 8, 16);
    board[4][4] = 3;
    board[4 + c.dx][4 + c.dy] = c.code;
    board[9][9] = 5;  // far away, so the goal sees three cells
    put_piece(4, 4);
    check_stuck();
    EXPECT_EQ(stuck, c.stuck);
  }
}

// The 3 at (5, 4) is an open move, yet a flag that is already set stays set; clearing it is left
// to the caller.
TEST_F(MovesTest, CheckStuckNeverClearsTheFlag) {
  board[4][4] = 3;
  board[5][4] = 3;
  put_piece(4, 4);
  stuck = 1;
  check_stuck();
  EXPECT_EQ(stuck, 1);
}

// Cells are visited column by column and last_cell_code keeps the last one counted: with the goal
// at (3, 3) and a 2 at (3, 4) it ends as 2. Completion needs a count of exactly one and that cell
// to be the goal.
TEST_F(MovesTest, CountCells) {
  struct Count {
    const char* name;
    // The position packs column and row into one number: 34 is column 3, row 4, and a plain 7 is
    // column 0, row 7.
    std::vector<std::pair<int, int>> cells;  // (x * 10 + y, code)
    int left, last, complete;
  } cases[] = {
      {"empty board", {}, 0, 0, 0},
      {"goal and one other", {{33, CELL_GOAL}, {34, 2}}, 2, 2, 0},
      {"goal met last", {{12, 7}, {90, CELL_GOAL}}, 2, CELL_GOAL, 0},
      {"only the goal", {{55, CELL_GOAL}}, 1, CELL_GOAL, 1},
      {"one cell, not the goal", {{55, 4}}, 1, 4, 0},
      {"unknown and negative codes do not count",
       {{55, CELL_GOAL}, {11, 22}, {12, 127}, {13, -56}}, 1, CELL_GOAL, 1},
      {"every kind", {{0, 1}, {1, 9}, {2, 10}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 21}},
       8, 21, 0},
  };
  for (const Count& c : cases) {
    SCOPED_TRACE(c.name);
    clean_game();
    for (auto& cell : c.cells) board[cell.first / 10][cell.first % 10] = cell.second;
    count_cells();
    EXPECT_EQ(cells_left, c.left);
    EXPECT_EQ(last_cell_code, c.last);
    EXPECT_EQ(level_complete, c.complete);
  }
  // The flag is only ever raised here.
  clean_game();
  // A lone 3 would not raise the flag by itself, so the 1 set next must survive the count rather
  // than be worked out again.
  board[1][1] = 3;
  level_complete = 1;
  count_cells();
  EXPECT_EQ(level_complete, 1);
}

// The count is taken afresh during the goal test, even without commit, and includes the cell under
// the piece. The 2, the goal and the 6 make three, so the move is refused; with the 6 removed
// there are two and it is allowed.
TEST_F(MovesTest, GoalTestCountsTheCells) {
  board[3][3] = 2;
  board[4][3] = CELL_GOAL;
  board[8][8] = 6;
  put_piece(3, 3);
  EXPECT_EQ(can_move(4, 3, DIR_RIGHT, 0), 0);
  EXPECT_EQ(cells_left, 3);
  board[8][8] = 0;
  EXPECT_EQ(can_move(4, 3, DIR_RIGHT, 0), 1);
  EXPECT_EQ(cells_left, 2);
}

}  // namespace
