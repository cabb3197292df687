// SPDX-License-Identifier: GPL-3.0-or-later
// The level file and laying out a level: bytes as signed cells, line breaks as
// cells, short and empty files, start cells, the banner and the level's state.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include "tests/support/game_harness.h"
#include "res/sound.h"
#include "tests/support/temp_dir.h"
#include "res/archive.h"

using namespace harness;

namespace {

class LevelFile : public ::testing::Test {
 protected:
  TempDir temp{"quindle_level"};
  void SetUp() override {
    snprintf(media_folder, sizeof media_folder, "%s", temp.dir().c_str());
    memset(level_table, 0, sizeof level_table);
  }
  void write_levels(const std::string& bytes) { ASSERT_TRUE(temp.write("level.txt", bytes)); }
};

// Byte n of a test file: a pattern that differs in every position of a level.
unsigned char pattern_byte(int n) { return (unsigned char)((n * 7 + n / 100) % 22); }

TEST_F(LevelFile, CellsAreReadLevelByLevelRowByRow) {
  std::string bytes(3000, 0);
  for (int n = 0; n < 3000; n++) bytes[n] = (char)pattern_byte(n);
  write_levels(bytes);
  read_levels();
  for (int level = 0; level < 30; level++)
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++)
        ASSERT_EQ(level_table[x][y][level], pattern_byte(level * 100 + y * 10 + x))
            << "level " << level + 1 << " cell " << x << "," << y;
}

TEST_F(LevelFile, BytesAreSignedAndExtraBytesAreNotRead) {
  std::string bytes(3001, 1);
  bytes[0] = (char)200;         // level 1, cell (0, 0)
  bytes[1 * 100 + 3 * 10 + 4] = (char)255;  // level 2, cell (4, 3)
  bytes[2999] = (char)CELL_GOAL;
  bytes[3000] = (char)CELL_START;  // beyond the 3000 cells
  write_levels(bytes);
  read_levels();
  EXPECT_EQ(level_table[0][0][0], -56);
  EXPECT_EQ(level_table[4][3][1], -1);
  EXPECT_EQ(level_table[9][9][29], CELL_GOAL);
  // The 11th column and row and the 31st slot are never written.
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(level_table[10][i][0], 0);
    EXPECT_EQ(level_table[i][10][29], 0);
    for (int j = 0; j < 11; j++) EXPECT_EQ(level_table[i][j][30], 0);
  }
}

TEST_F(LevelFile, LineBreaksAreCells) {
  // Ten cells a row, each row ended by CR LF, as a text editor would save it.
  std::string bytes;
  while (bytes.size() < 3000) bytes += std::string(10, (char)5) + "\r\n";
  write_levels(bytes);
  read_levels();
  // Row 0 holds ten 5s; row 1 starts with the CR (a down arrow) and the LF (a right arrow).
  for (int x = 0; x < 10; x++) EXPECT_EQ(level_table[x][0][0], 5);
  EXPECT_EQ(level_table[0][1][0], CELL_ARROW_DOWN);
  EXPECT_EQ(level_table[1][1][0], CELL_ARROW_RIGHT);
  EXPECT_EQ(level_table[2][1][0], 5);
  // Level 2 starts at byte 100, which is byte 4 of the ninth 12-byte line.
  EXPECT_EQ(level_table[0][0][1], 5);
  EXPECT_EQ(level_table[6][0][1], CELL_ARROW_DOWN);
  EXPECT_EQ(level_table[7][0][1], CELL_ARROW_RIGHT);
}

TEST_F(LevelFile, ShortFileRepeatsItsLastByte) {
  std::string bytes(150, 3);
  bytes[149] = (char)CELL_TELEPORT_1A;
  write_levels(bytes);
  read_levels();
  EXPECT_EQ(level_table[8][4][1], 3);  // byte 148
  EXPECT_EQ(level_table[9][4][1], CELL_TELEPORT_1A);
  EXPECT_EQ(level_table[0][5][1], CELL_TELEPORT_1A);
  EXPECT_EQ(level_table[9][9][29], CELL_TELEPORT_1A);
}

TEST_F(LevelFile, EmptyFileGivesEmptyLevels) {
  level_table[3][3][3] = 9;
  write_levels("");
  read_levels();
  for (int level = 0; level < 30; level++)
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) ASSERT_EQ(level_table[x][y][level], 0);
}

TEST_F(LevelFile, MissingFileLeavesTheTableAlone) {
  level_table[3][3][3] = 9;
  read_levels();
  EXPECT_EQ(level_table[3][3][3], 9);
}

TEST_F(LevelFile, UnknownCodesAreReportedOnce) {
  std::string bytes(3000, 2);
  bytes[250] = 22;
  bytes[251] = 127;
  bytes[2000] = 60;
  write_levels(bytes);
  testing::internal::CaptureStderr();
  read_levels();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("level 3"), std::string::npos) << err;

  // Known codes and the negative ones (bytes 128 to 255) say nothing.
  for (int n = 0; n < 3000; n++) bytes[n] = (char)(n % 2 ? 200 : n % 22);
  write_levels(bytes);
  testing::internal::CaptureStderr();
  read_levels();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

class LayOut : public ::testing::Test {
 protected:
  void SetUp() override {
    open_display(320, 240);
    clean_game(1, 8, 4);
    memset(level_table, 0, sizeof level_table);
    current_level = 1;
  }
};

TEST_F(LayOut, CopiesTheLevelAndPutsThePieceOnTheLastStartCell) {
  const char* rows[10] = {"..........", ".......S..", "...123....", "..........",
                          "..........", "..S.......", "......G...", "..<>^v....",
                          "aA.bB.cC..", ".........9"};
  set_level(4, rows);
  level_table[9][8][3] = 60;  // unknown code: copied as it is
  current_level = 4;
  for (int x = 0; x < 11; x++) board[x][10] = 0;
  start_level();
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      ASSERT_EQ(board[x][y], level_table[x][y][3]) << x << "," << y;
  EXPECT_EQ(piece_sprite.x, 8 + 7 * 24);  // (7, 1) wins over (2, 5)
  EXPECT_EQ(piece_sprite.y, 4 + 1 * 24);
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(board[10][i], 0);
    EXPECT_EQ(board[i][10], 0);
  }
}

TEST_F(LayOut, WithoutAStartCellThePieceStaysPut) {
  level_table[5][5][0] = 3;
  piece_sprite.x = 77;
  piece_sprite.y = 33;
  start_level();
  EXPECT_EQ(piece_sprite.x, 77);
  EXPECT_EQ(piece_sprite.y, 33);
  EXPECT_EQ(board[5][5], 3);
}

TEST_F(LayOut, StartLevelResetsThePlayState) {
  level_table[2][2][6] = CELL_START;
  current_level = 7;
  strcpy(current_screen, "intro");
  strcpy(current_phase, "faza6");
  undo_count = 12;
  move_direction = DIR_UP;
  move_ticks_left = 4;
  piece_frame = 17.5f;
  level_complete = stuck = 1;
  burst_over_cell(0, 0);
  input.keys[KEY_RIGHT] = 1;
  input.last_key = KEY_RIGHT;
  start_level();
  EXPECT_STREQ(current_screen, "gra");
  EXPECT_STREQ(current_phase, "faza1");
  EXPECT_EQ(undo_count, 0);
  EXPECT_EQ(move_direction, 0);
  EXPECT_EQ(move_ticks_left, 0);
  EXPECT_EQ(piece_frame, 0.0f);
  EXPECT_EQ(level_complete, 0);
  EXPECT_EQ(stuck, 0);
  EXPECT_EQ(burst_life[0], 0);
  EXPECT_EQ(input.keys[KEY_RIGHT], 0);
  EXPECT_EQ(input.last_key, 0);
  EXPECT_STREQ(music.name, "qd_gra.mod");
  // The banner's zoom.
  EXPECT_EQ(fade.type, 6);
  EXPECT_EQ(fade.direction, 5);
  EXPECT_EQ(fade.duration, frame_rate);
  EXPECT_EQ(fade.distance_a, 120);
  EXPECT_EQ(fade.distance_b, 120);
  EXPECT_EQ(fade.zoom_x, 0.0);
  EXPECT_EQ(fade.zoom_y, 1.0);
  EXPECT_EQ(fade.zoom_alpha, 1);
  EXPECT_EQ(fade.finished, 0);
}

TEST_F(LayOut, BannerShowsTheLevelNumber) {
  for (int level : {7, 30}) {
    current_level = level;
    start_level();
    EXPECT_EQ(std::string(number_text), std::to_string(level));
    // Centred across the screen: 1 or 2 glyphs of GLYPH_W + 1 pixels.
    int width = (int)std::to_string(level).size() * (GLYPH_W + 1);
    EXPECT_EQ(bravo80.x, (320 - width) / 2);
    EXPECT_EQ(bravo80.y, 120);
  }
}

TEST_F(LayOut, LevelNumbersOutsideTheTableReadNoFurther) {
  // Level 31 is the never-filled 31st slot: an empty board. Others are held inside the table.
  for (int level : {31, 0, -5, 99}) {
    SCOPED_TRACE(level);
    current_level = level;
    board[3][3] = 5;
    start_level();
    if (level == 31) {
      EXPECT_EQ(board[3][3], 0);
    }
  }
}

}  // namespace
