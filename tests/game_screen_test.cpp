// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen frame by frame: the level's opening phases with fade effects on
// and off, the banner, moves by key and by the on-screen pad, completing a level,
// the last level and the stuck piece.
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "tests/support/game_harness.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"

using namespace harness;

namespace {

// Phases seen after each frame, as runs of (phase, frames).
std::vector<std::pair<std::string, int>> phase_runs(int frame_count) {
  // The phase is sampled after the frame has run, so a frame that switches phase counts for the
  // phase it switches to. A new run opens at 0 and is raised at once, so no run has a count below
  // 1 and the counts add up to `frame_count`.
  std::vector<std::pair<std::string, int>> runs;
  for (int i = 0; i < frame_count; i++) {
    frame();
    if (runs.empty() || runs.back().first != current_phase) runs.push_back({current_phase, 0});
    runs.back().second++;
  }
  return runs;
}

typedef std::vector<std::pair<std::string, int>> Runs;

// The game keeps its state in globals, so SetUp puts back what one test could leave behind for the
// next. The level table is zeroed, so a test must set each level it means to lay out, including
// the one that follows a completed level.
class GameScreen : public ::testing::Test {
 protected:
  TempFolder folder;
  void SetUp() override {
    open_display(320, 320);
    clean_game(1, 0, 0);
    memset(level_table, 0, sizeof level_table);
    // Under scheme 4 a click on the pad area starts no move, so tests that don't choose a scheme
    // are driven by keys alone.
    control_scheme = 4;
    fades_off = 0;
    sound_on = 1;
    suspended = false;
    current_level = 1;
  }
  // Lays out a level and runs frames until play begins, with fade effects off.
  void play_level(int number, const char* rows[10]) {
    set_level(number, rows);
    // start_level() takes no number, so the current level has to be set before it. `fades_off`
    // stays 1 afterwards, which later frames of the same test rely on.
    current_level = number;
    fades_off = 1;
    start_level();
    ASSERT_TRUE(run_until_phase("faza6"));
  }
};

// A string is a row and the index in it a column: the piece starts at (0, 0), the 1s fill columns
// 1 to 4, and the goal at (8, 9) is far enough away that moving right does not finish the level.
const char* plain_rows[10] = {"S1111.....", "..........", "..........", "..........",
                              "..........", "..........", "..........", "..........",
                              "..........", "........G."};

TEST_F(GameScreen, PhasesWithFadeEffects) {
  set_level(1, plain_rows);
  start_level();
  // Each transition draws frame_rate + 1 frames; the banner stands 90 frames.
  Runs runs = phase_runs(160);
  // The twenty-first frame of the first transition already ends in faza2, which leaves 20 for
  // faza1 and gives faza2 that frame plus the banner's 90. The six counts add up to the 160 frames
  // run, so play begins at frame 155.
  Runs expected = {{"faza1", 20}, {"faza2", 91}, {"faza3", 1},
                   {"faza4", 21}, {"faza5", 21}, {"faza6", 6}};
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(banner_frames, 91);
}

TEST_F(GameScreen, PhasesWithoutFadeEffects) {
  set_level(1, plain_rows);
  fades_off = 1;
  start_level();
  frame();
  EXPECT_EQ(banner_frames, 1);  // the banner is shown at once and counts in the same frame
  EXPECT_EQ(fade.finished, 1);
  Runs runs = phase_runs(100);
  // The frame run above was the first of faza2, so 89 more make the 90 of a standing banner.
  // Without fades faza3 leads straight to faza6, with no frame seen in faza4 or faza5.
  Runs expected = {{"faza2", 89}, {"faza3", 1}, {"faza6", 10}};
  EXPECT_EQ(runs, expected);
}

TEST_F(GameScreen, BannerStandsNinetyFramesAtTwentyFps) {
  set_level(1, plain_rows);
  fades_off = 1;
  start_level();
  int banner = 0;
  // The limit of 200 turns a banner that never ends into a failed count instead of an endless
  // loop. The phase is tested again after the frame so that the one entering faza3 is not counted.
  while (!phase("faza3") && banner < 200) {
    frame();
    if (phase("faza2")) banner++;
  }
  EXPECT_EQ(banner, 90);
}

TEST_F(GameScreen, KeyPressedAfterTheLayOutEndsTheBanner) {
  // With fades on, the press falls in faza1, before the banner stands, and must still be
  // remembered when faza2 comes. With fades off it falls in faza2 itself.
  for (int fades : {0, 1}) {
    SCOPED_TRACE(fades);
    set_level(1, plain_rows);
    fades_off = fades;
    start_level();
    // Pressed and released while the banner still zooms in (or at once without fades).
    key_press(SDLK_SPACE);
    frame();
    key_release(SDLK_SPACE);
    frame();
    int frames_in_faza2 = 0;
    // Sixty frames are fewer than the 90 an undisturbed banner stands, so a press that was lost
    // would leave the loop still in faza2 and fail the checks below.
    for (int i = 0; i < 60 && !phase("faza3") && !phase("faza4") && !phase("faza6"); i++) {
      if (phase("faza2")) frames_in_faza2++;
      frame();
    }
    EXPECT_LE(frames_in_faza2, 1);
    EXPECT_FALSE(phase("faza1"));
    EXPECT_FALSE(phase("faza2"));
  }
}

TEST_F(GameScreen, KeyHeldSinceBeforeTheLayOutDoesNotEndTheBanner) {
  set_level(1, plain_rows);
  fades_off = 1;
  key_press(SDLK_RIGHT);
  // Polling before start_level() makes the key already down when the level is laid out. A press
  // first noticed afterwards would count as new and end the banner.
  poll_input();
  ASSERT_EQ(input.keys[KEY_RIGHT], 1);
  start_level();
  // The banner must last as long as with no key at all: still faza2 after 90 frames, faza3 on the
  // ninety-first.
  frames(90);
  EXPECT_TRUE(phase("faza2"));
  frame();
  EXPECT_TRUE(phase("faza3"));
}

TEST_F(GameScreen, HeldStylusEndsTheBanner) {
  set_level(1, plain_rows);
  fades_off = 1;
  start_level();
  // Five frames are far short of the banner's own 90, so the change to faza3 can come from nothing
  // but the stylus.
  frames(5);
  stylus_press(200, 100);
  frame();
  EXPECT_TRUE(phase("faza3"));
}

// The piece on S at (4, 4) with a 2 on each side: every direction legal.
const char* cross_rows[10] = {"..........", "..........", "..........", "....2.....",
                              "...2S2....", "....2.....", "..........", "..........",
                              "..........", ".........."};

// `held` has indexes into input.keys, all set before the same frame, so their order in the list
// has no meaning. A `direction` of 0 means that no move may start.
struct KeyOrderCase {
  const char* name;
  std::vector<int> held;
  const char* rows[10];
  int direction;
};

// The piece on S at (4, 4); '.' cells cannot be entered. No rows: the cross.
const KeyOrderCase key_order_cases[] = {
    {"all four legal: down first", {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN}, {}, DIR_DOWN},
    {"up before right and left", {KEY_LEFT, KEY_RIGHT, KEY_UP}, {}, DIR_UP},
    {"right before left", {KEY_LEFT, KEY_RIGHT}, {}, DIR_RIGHT},
    {"down illegal, right legal",
     {KEY_DOWN, KEY_RIGHT},
     {"..........", "..........", "..........", "....2.....", "...2S2....", "..........",
      "..........", "..........", "..........", ".........."},
     DIR_RIGHT},
    {"only left is legal",
     {KEY_DOWN, KEY_UP, KEY_RIGHT, KEY_LEFT},
     {"..........", "..........", "..........", "....S.....", "...2S<....", "....^.....",
      "..........", "..........", "..........", ".........."},
     DIR_LEFT},
    {"nothing legal",
     {KEY_DOWN, KEY_UP, KEY_RIGHT, KEY_LEFT},
     {"..........", "..........", "..........", "..........", "....S<....", "....^.....",
      "..........", "..........", "..........", ".........."},
     0},
};

TEST_F(GameScreen, KeysAreTriedDownUpRightLeft) {
  for (const KeyOrderCase& c : key_order_cases) {
    SCOPED_TRACE(c.name);
    const char* rows[10];
    for (int i = 0; i < 10; i++) rows[i] = c.rows[0] ? c.rows[i] : cross_rows[i];
    // The piece starts on the last S in column order: (4, 4) in every case.
    play_level(1, rows);
    ASSERT_EQ(piece_column(), 4);
    ASSERT_EQ(piece_row(), 4);
    for (int key : c.held) input.keys[key] = 1;
    input.input_delay = 5;  // play frames clear the delay
    frame();
    EXPECT_EQ(move_direction, c.direction);
    EXPECT_EQ(undo_count, c.direction ? 1 : 0);
    clear_keys();
  }
}

TEST_F(GameScreen, HeldKeyMovesFromCellToCellWithoutPause) {
  play_level(1, plain_rows);
  key_press(SDLK_RIGHT);
  std::vector<int> xs;
  for (int i = 0; i < 24; i++) {
    frame();
    xs.push_back((int)piece_sprite.x);
  }
  // A step is 3 pixels and a cell 24, so a glide takes 8 frames: frame 7 lands at 24 and frame 8
  // is already at 27. A pause between cells would show as a repeated x.
  for (int i = 0; i < 24; i++) EXPECT_EQ(xs[i], 3 * (i + 1)) << "frame " << i;
  EXPECT_EQ(undo_count, 3);
  // A cell is used up when the piece leaves it, not when it arrives: the three cells left behind
  // are 0, while the 1 at column 3, where the piece now rests, is untouched.
  EXPECT_EQ(board[0][0], 0);
  EXPECT_EQ(board[1][0], 0);
  EXPECT_EQ(board[2][0], 0);
  EXPECT_EQ(board[3][0], 1);
}

// `records` is the undo count after one frame. It is kept apart from `direction` because a key and
// a pad click in the same frame can leave two records for one visible move.
struct PadCase {
  int scheme;
  int click_x, click_y;  // at ui_scale 1
  std::vector<int> held;
  int direction, records;
};

const PadCase pad_cases[] = {
    {1, 100, 290, {}, DIR_DOWN, 1},
    {1, 100, 260, {}, DIR_UP, 1},
    {1, 150, 270, {}, DIR_RIGHT, 1},
    {1, 40, 270, {}, DIR_LEFT, 1},
    {1, 88, 290, {}, 0, 0},      // on the rectangle's edge: not inside
    {1, 146, 290, {}, 0, 0},     // the far edge
    {1, 150, 270, {KEY_DOWN}, DIR_RIGHT, 2},  // the pad wins; both records stay
    {2, 150, 270, {KEY_DOWN}, DIR_DOWN, 1},
    {4, 150, 270, {KEY_DOWN}, DIR_DOWN, 1},
    {2, 150, 270, {}, 0, 0},
    {4, 40, 270, {}, 0, 0},
};

TEST_F(GameScreen, OnScreenPadOfControlSchemeOne) {
  for (const PadCase& c : pad_cases) {
    SCOPED_TRACE(testing::Message() << "scheme " << c.scheme << " at " << c.click_x << ","
                                    << c.click_y);
    control_scheme = c.scheme;
    play_level(1, cross_rows);
    for (int key : c.held) input.keys[key] = 1;
    input.click_x = c.click_x;
    input.click_y = c.click_y;
    frame();
    EXPECT_EQ(move_direction, c.direction);
    EXPECT_EQ(undo_count, c.records);
    clear_keys();
    clear_pointer();
  }
}

TEST_F(GameScreen, PadScalesWithTheScreen) {
  open_display(640, 640, 2);
  clean_game(2, 0, 0);
  control_scheme = 1;
  play_level(1, cross_rows);
  input.click_x = 2 * 150;
  input.click_y = 2 * 270;
  frame();
  EXPECT_EQ(move_direction, DIR_RIGHT);
  EXPECT_EQ(piece_sprite.x, 4 * 48 + 6);
}

TEST_F(GameScreen, PadMoveIllegalFallsBackToTheKey) {
  const char* rows[10] = {"..........", "..........", "..........", "....2.....", "...2S.....",
                          "....2.....", "..........", "..........", "..........", ".........."};
  control_scheme = 1;
  play_level(1, rows);
  input.keys[KEY_UP] = 1;
  input.click_x = 150;  // right: empty
  input.click_y = 270;
  frame();
  EXPECT_EQ(move_direction, DIR_UP);
  // One record, not two: the pad's illegal direction is dropped before anything is recorded.
  EXPECT_EQ(undo_count, 1);
}

// S then G: one move right completes the level.
const char* one_move_rows[10] = {"SG........", "..........", "..........", "..........",
                                 "..........", "..........", "..........", "..........",
                                 "..........", ".........."};

// Plays the one move and returns after the frame in which the glide ends.
void make_the_winning_move() {
  input.keys[KEY_RIGHT] = 1;
  // Eight frames of 3 pixels cross one 24 pixel cell. The key is let go afterwards so that it
  // starts no further move.
  for (int i = 0; i < 8; i++) frame();
  input.keys[KEY_RIGHT] = 0;
}

TEST_F(GameScreen, CompletedLevelSavesTheNextNumberBeforeItsBanner) {
  const char* next_rows[10] = {"..........", ".S3.......", "..........", "..........",
                               "..........", "..........", "..........", "..........",
                               "..........", "........G."};
  // Level 13 must be in the table before level 12 is played, because it is laid out within the
  // same frame that completes level 12. Its start at (1, 1) and its 3 tell the two layouts apart.
  set_level(13, next_rows);
  play_level(12, one_move_rows);
  make_the_winning_move();
  EXPECT_EQ(current_level, 13);
  EXPECT_STREQ(current_screen, "gra");
  EXPECT_STREQ(current_phase, "faza1");
  EXPECT_EQ(folder.read("cont.tll"), "13");
  EXPECT_FALSE(folder.read("opt.tll").empty());
  EXPECT_STREQ(number_text, "13");
  EXPECT_EQ(board[2][1], 3);  // level 13 is laid out
  EXPECT_EQ(piece_column(), 1);
  EXPECT_EQ(piece_row(), 1);
  EXPECT_EQ(undo_count, 0);
  EXPECT_EQ(level_complete, 0);
  EXPECT_EQ(stuck, 0);
  frame();
  EXPECT_TRUE(phase("faza2"));  // fades off: the banner at once
}

TEST_F(GameScreen, LastLevelLeadsToTheEndScreen) {
  play_level(30, one_move_rows);
  make_the_winning_move();
  EXPECT_STREQ(current_screen, "koniecgry");
  EXPECT_EQ(stuck, 0);
  EXPECT_EQ(current_level, 30);
  EXPECT_EQ(folder.read("cont.tll"), "");  // nothing more to reach
  // On the goal of the last level the piece has no move left, so the end screen is watched for 40
  // more frames to see that it doesn't give way to the screen for a stuck piece.
  for (int i = 0; i < 40; i++) {
    frame();
    ASSERT_STRNE(current_screen, "bad");
  }
}

TEST_F(GameScreen, StuckPieceLeadsToTheBadScreen) {
  const char* rows[10] = {"S1........", "..........", "..........", "..........",
                          "..........", "..........", "..........", "..........",
                          "..........", ".........G"};
  play_level(5, rows);
  // Here the same single move right wins nothing: it ends on the 1 at (1, 0), whose neighbours
  // can't be entered, with the goal still out at (9, 9).
  make_the_winning_move();
  EXPECT_EQ(stuck, 1);
  EXPECT_STREQ(current_screen, "bad");
  EXPECT_EQ(current_level, 5);
}

TEST_F(GameScreen, DrawsTheBoardAndThePiece) {
  // Cells of distinct colours: frame c - 1 of the cell sheet has colour c.
  play_level(1, plain_rows);
  SDL_Surface* sheet = cells_sprite.surface;
  for (int c = 1; c <= 21; c++) {
    SDL_Rect r = {(Sint16)((c - 1) * 24), 0, 24, 24};
    // Blue in steps of 8 survives a 16-bit display, which keeps five bits of it: 21 * 8 = 168 may
    // read back as 173, and dividing by 8 still gives 21.
    SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, 0, 0, (Uint8)(c * 8)));
  }
  SDL_FillRect(game_background.surface, nullptr,
               SDL_MapRGB(game_background.surface->format, 200, 0, 0));
  board[6][2] = 22;  // unknown: not drawn
  board[7][2] = -3;  // empty: not drawn
  board[8][2] = CELL_TELEPORT_3B;
  auto pixel = [](int x, int y) {
    Uint8 r, g, b;
    // The pitch is in bytes, so the row is found through a byte pointer and x then counts 16-bit
    // pixels. This holds for two-byte formats alone, hence the skip before the first read.
    Uint16 v = ((Uint16*)((Uint8*)screen->pixels + y * screen->pitch))[x];
    SDL_GetRGB(v, screen->format, &r, &g, &b);
    return std::vector<int>{r, g, b};
  };
  // The background goes down first, so a cell that draw_board() passes over shows its red.
  game_background.Blit();
  draw_board();
  if (screen->format->BytesPerPixel != 2) GTEST_SKIP() << "display is not 16-bit";
  EXPECT_EQ(pixel(1 * 24 + 5, 5)[2] / 8, 1);                    // a 1
  EXPECT_EQ(pixel(8 * 24 + 5, 2 * 24 + 5)[2] / 8, 21);          // teleport 21
  // Cell (5, 5) is empty in the layout and serves as the reference. Comparing with what was read
  // back avoids depending on how the display rounds 200.
  const std::vector<int> background = pixel(5 * 24 + 5, 5 * 24 + 5);
  EXPECT_GT(background[0], 190);
  EXPECT_EQ(pixel(6 * 24 + 5, 2 * 24 + 5), background);
  EXPECT_EQ(pixel(7 * 24 + 5, 2 * 24 + 5), background);
}

}  // namespace

// The whole program on a level file of its own: "Continue" from the main menu into
// level 29, one move to its goal, level 30 with a move taken back by "u", and the
// end screen.
namespace {

TEST(GameProgram, LastTwoLevelsByKeyboardToTheEndScreen) {
  TempMedia media;
  // A level takes 100 bytes, so level n begins at (n - 1) * 100, and neighbouring bytes are
  // neighbouring columns of a row: the goal at offset 1 lies right of the start.
  std::string levels(3000, 0);
  levels[2800 + 0] = CELL_START;  // level 29: S G
  levels[2800 + 1] = CELL_GOAL;
  levels[2900 + 0] = CELL_START;  // level 30: S 1 G
  levels[2900 + 1] = 1;
  levels[2900 + 2] = CELL_GOAL;
  media.write("level.txt", levels);
  media.write("config.tll", "4 1 240 320");
  media.write("opt.tll", "5 5 0 0 1");
  media.write("cont.tll", "29");

  Script s;
  const int menu = 40;
  s.tap_key(menu, "down");       // "Continue"
  s.tap_key(menu + 4, "return");
  const int start29 = menu + 4;
  // The opening phases with fades take 154 frames before play begins, so 170 leaves a margin of
  // 16. Moving this up would let the key end the banner instead of moving the piece.
  const int move29 = start29 + 170;
  s.tap_key(move29, "right");
  const int start30 = move29 + 7;  // the glide's eighth frame completes the level
  const int play30 = start30 + 170;
  s.tap_key(play30, "right");
  // The first glide rests from frame 7 on, so "u" at 12 meets a standing piece. The moves at 20
  // and 30 leave room for 8 frame glides, and the last one ends at 30 + 7 = 37.
  s.tap_key(play30 + 12, "u");
  s.tap_key(play30 + 20, "right");
  s.tap_key(play30 + 30, "right");
  const int end_screen = play30 + 37;
  s.end(end_screen + 20);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.trace_ok);

  const TraceLine* t = at_frame(run.trace, start29);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->screen + " " + t->phase, "gra faza1");
  EXPECT_EQ(t->level, 29);
  EXPECT_EQ(t->music_name, "qd_gra.mod");

  t = at_frame(run.trace, move29);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, "faza6");
  EXPECT_EQ(t->move_direction, DIR_RIGHT);
  // The trace shows the state after the frame, so the frame of the key press already has one step
  // of 3 pixels and its undo record.
  EXPECT_EQ(t->piece_x, 3);
  EXPECT_EQ(t->undo_count, 1);

  t = at_frame(run.trace, start30);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase + " " + std::to_string(t->level), "faza1 30");
  EXPECT_EQ(t->undo_count, 0);
  EXPECT_EQ(t->piece_x, 0);

  t = at_frame(run.trace, play30 + 7);  // on the 1
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->piece_x, 24);
  EXPECT_EQ(t->move_direction, 0);
  EXPECT_EQ(t->undo_count, 1);
  t = at_frame(run.trace, play30 + 12);  // "u" takes it back
  ASSERT_NE(t, nullptr);
  // Taking a move back puts the piece on its former cell within the frame, with no glide.
  EXPECT_EQ(t->piece_x, 0);
  EXPECT_EQ(t->undo_count, 0);

  t = at_frame(run.trace, end_screen);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->screen, "koniecgry");
  EXPECT_EQ(t->level, 30);
  for (const TraceLine& line : run.trace) ASSERT_NE(line.screen, "bad") << line.frame;
  // The 30 was written when level 29 was completed; finishing the last level doesn't move it on.
  EXPECT_EQ(media.read("cont.tll"), "30");
}

}  // namespace
