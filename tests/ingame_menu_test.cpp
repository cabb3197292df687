// SPDX-License-Identifier: GPL-3.0-or-later
// The in-game buttons in the short, normal and tall layouts and the control
// schemes that show them, the shortcut keys, undo by key, the sound switch, and
// the two questions.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "tests/support/game_harness.h"
#include "res/sound.h"

using namespace harness;

namespace {

enum Button { RESTART, SAVE_QUIT, MINIMISE, CLOSE, UNDO, SOUND };
const char* const button_names[] = {"Restart", "Save&Quit", "_", "X", "Undo", "Sound"};

struct Layout {
  const char* name;
  int scale, width, height;
  bool is_short;
  // Where to tap each button, at this layout's scale; (0, 0) when it has no place.
  int tap[6][2];
};

// Left-aligned buttons are tapped just right of their start, right-aligned ones
// just left of their end, all just below their top.
const Layout layouts[] = {
    {"short", 1, 320, 240, true,
     {{1 + 2, 1 + 2}, {0, 0}, {228 - 2, 1 + 2}, {320 - 2, 1 + 2}, {1 + 2, 225 + 2},
      {320 - 2, 225 + 2}}},
    {"short at scale 2", 2, 640, 480, true,
     {{2 + 2, 2 + 2}, {0, 0}, {456 - 2, 2 + 2}, {640 - 2, 2 + 2}, {2 + 2, 450 + 2},
      {640 - 2, 450 + 2}}},
    {"normal", 1, 240, 320, false,
     {{1 + 2, 241 + 2}, {240 - 2, 241 + 2}, {228 - 2, 1 + 2}, {240 - 2, 1 + 2},
      {1 + 2, 305 + 2}, {240 - 2, 305 + 2}}},
    {"tall", 1, 800, 600, false,
     {{310 + 2, 10 + 2}, {310 + 2, 30 + 2}, {228 - 2, 1 + 2}, {800 - 2, 1 + 2},
      {310 + 2, 50 + 2}, {310 + 2, 70 + 2}}},
};

bool shown(Button b, int scheme, bool is_short) {
  switch (b) {
    case RESTART: case UNDO: return scheme != 2;
    case SAVE_QUIT: return scheme != 2 && !is_short;
    case MINIMISE: case CLOSE: return scheme == 1;
    case SOUND: return scheme == 1 || scheme == 4;
  }
  return false;
}

class InGameMenu : public ::testing::Test {
 protected:
  TempFolder folder;
  void SetUp() override { use_layout(layouts[2]); }

  void use_layout(const Layout& l) {
    open_display(l.width, l.height, l.scale);
    clean_game(l.scale, 0, 0);
    memset(level_table, 0, sizeof level_table);
    control_scheme = 4;
    fades_off = 1;
    sound_on = 1;
    music_volume = 5;
    sfx_volume = 6;
    set_audio_levels(80, 96);
    suspended = false;
    menu_cursor = 0;
    current_level = 1;
  }

  // Level 1 as a row of 2s from the start at the top left, played up to its
  // play phase with the piece at rest on the start.
  void play_on_a_row_of_twos() {
    const char* rows[10] = {"S2222.....", "..........", "..........", "..........",
                            "..........", "..........", "..........", "..........",
                            "..........", ".........G"};
    set_level(1, rows);
    start_level();
    ASSERT_TRUE(run_until_phase("faza6"));
  }

  // Play at rest on a row of numbers, with one move that can be taken back.
  void rest_with_one_record() {
    ASSERT_NO_FATAL_FAILURE(play_on_a_row_of_twos());
    ASSERT_EQ(can_move(1, 0, DIR_RIGHT, 1), 1);
    start_move(DIR_RIGHT);
    while (move_direction != 0) glide_right();
    ASSERT_EQ(undo_count, 1);
  }
};

TEST_F(InGameMenu, EveryButtonInEveryLayoutAndScheme) {
  for (const Layout& l : layouts) {
    for (int scheme : {1, 2, 3, 4}) {
      for (int b = RESTART; b <= SOUND; b++) {
        SCOPED_TRACE(testing::Message() << l.name << ", scheme " << scheme << ", "
                                        << button_names[b]);
        if (l.tap[b][0] == 0) {
          ASSERT_FALSE(shown((Button)b, scheme, l.is_short));
          continue;
        }
        use_layout(l);
        control_scheme = scheme;
        rest_with_one_record();
        input.click_x = l.tap[b][0];
        input.click_y = l.tap[b][1];
        ingame_menu();
        bool on = shown((Button)b, scheme, l.is_short);
        EXPECT_EQ(phase("pytanie_are_you_sure_restart"), on && b == RESTART);
        EXPECT_EQ(phase("pytanie_are_you_sure_quit"), on && (b == SAVE_QUIT || b == CLOSE));
        EXPECT_EQ(suspended, on && b == MINIMISE);
        EXPECT_EQ(undo_count, on && b == UNDO ? 0 : 1);
        EXPECT_EQ(sound_on, on && b == SOUND ? 0 : 1);
        if (on && (b == MINIMISE || b == UNDO || b == SOUND)) {
          EXPECT_EQ(input.click_x, 0);  // the tap is used up
        }
        suspended = false;
      }
    }
  }
}

TEST_F(InGameMenu, ShortScreenHasNoSaveAndQuit) {
  use_layout(layouts[0]);
  rest_with_one_record();
  // A tap anywhere on the screen opens no quit question without the X button.
  for (int y = 0; y < 240; y += 3)
    for (int x = 0; x < 320; x += 3) {
      input.click_x = x;
      input.click_y = y;
      ingame_menu();
      ASSERT_FALSE(phase("pytanie_are_you_sure_quit")) << x << "," << y;
      set_phase("faza6");
      undo_count = 1;
      sound_on = 1;
      suspended = false;
    }
  input.click_x = layouts[0].tap[RESTART][0];
  input.click_y = layouts[0].tap[RESTART][1];
  ingame_menu();
  EXPECT_TRUE(phase("pytanie_are_you_sure_restart"));
}

TEST_F(InGameMenu, SoundButtonNamesTheState) {
  control_scheme = 4;
  rest_with_one_record();
  const Layout& l = layouts[2];
  ingame_menu();
  const int on_width = verdana10.text_width("Sound On");
  EXPECT_EQ(verdana10.last_width, on_width);
  input.click_x = l.tap[SOUND][0];
  input.click_y = l.tap[SOUND][1];
  ingame_menu();
  EXPECT_EQ(sound_on, 0);
  ingame_menu();  // the next frame reads "Sound Off"
  EXPECT_EQ(verdana10.last_width, verdana10.text_width("Sound Off"));
  EXPECT_NE(on_width, verdana10.text_width("Sound Off"));
}

TEST_F(InGameMenu, UndoTapDuringAGlideDoesNothing) {
  rest_with_one_record();
  ASSERT_EQ(can_move(2, 0, DIR_RIGHT, 1), 1);
  start_move(DIR_RIGHT);
  ASSERT_EQ(undo_count, 2);
  input.click_x = layouts[2].tap[UNDO][0];
  input.click_y = layouts[2].tap[UNDO][1];
  ingame_menu();
  EXPECT_EQ(undo_count, 2);
  EXPECT_EQ(move_direction, DIR_RIGHT);
  while (move_direction != 0) glide_right();
  ingame_menu();  // the same tap at rest takes back exactly one move
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(piece_column(), 1);
  ingame_menu();
  EXPECT_EQ(undo_count, 1);  // the tap was used up
}

struct KeyCase {
  const char* name;
  int code;  // game key code or character
  const char* phase;
  bool suspends;
  int sound_on;
};

TEST_F(InGameMenu, ShortcutKeysInEveryScheme) {
  const KeyCase cases[] = {
      {"restart key", KEY_RESTART, "pytanie_are_you_sure_restart", false, 1},
      {"r", 'r', "pytanie_are_you_sure_restart", false, 1},
      {"minimise key", KEY_MINIMIZE, "faza6", true, 1},
      {"save and quit key", KEY_SAVE_QUIT, "pytanie_are_you_sure_quit", false, 1},
      {"q", 'q', "pytanie_are_you_sure_quit", false, 1},
      {"sound key", KEY_SOUND, "faza6", false, 0},
  };
  for (int scheme : {1, 2, 4}) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", scheme " << scheme);
      use_layout(layouts[2]);
      control_scheme = scheme;
      rest_with_one_record();
      input.keys[c.code] = 1;
      input.input_delay = 0;
      ingame_menu();
      EXPECT_STREQ(current_phase, c.phase);
      EXPECT_EQ(suspended, c.suspends);
      EXPECT_EQ(sound_on, c.sound_on);
      EXPECT_EQ(undo_count, 1);
      suspended = false;
    }
  }
}

TEST_F(InGameMenu, SoundSwitch) {
  rest_with_one_record();
  input.keys[KEY_SOUND] = 1;
  ingame_menu();
  EXPECT_EQ(sound_on, 0);
  EXPECT_EQ(music_level, 0);
  EXPECT_EQ(sfx_level, 0);
  EXPECT_EQ(speaker.music_volume(), 0u);
  EXPECT_EQ(speaker.sound_volume(), 0u);
  EXPECT_EQ(input.keys[KEY_SOUND], 0);  // keys cleared
  input.keys[KEY_SOUND] = 1;
  ingame_menu();
  EXPECT_EQ(sound_on, 1);
  EXPECT_EQ(music_level, 5 * 16);
  EXPECT_EQ(sfx_level, 6 * 16);
  EXPECT_EQ(speaker.music_volume(), 40u);
  EXPECT_EQ(speaker.sound_volume(), 48u);
}

// Three moves to the right, at rest after them.
void three_moves() {
  input.keys[KEY_RIGHT] = 1;
  frames(24);
  input.keys[KEY_RIGHT] = 0;
  ASSERT_EQ(undo_count, 3);
  ASSERT_EQ(move_direction, 0);
}

TEST_F(InGameMenu, ZeroHeldTakesBackAMoveEveryFrame) {
  rest_with_one_record();
  undo_move();
  three_moves();
  ASSERT_EQ(piece_column(), 3);
  key_press(SDLK_0);
  frame();
  EXPECT_EQ(undo_count, 2);
  EXPECT_EQ(piece_column(), 2);
  frame();
  EXPECT_EQ(undo_count, 1);
  frame();
  EXPECT_EQ(undo_count, 0);
  EXPECT_EQ(piece_column(), 0);
  EXPECT_EQ(board[0][0], CELL_START);
  EXPECT_EQ(board[1][0], 2);
  frame();  // nothing left to take back
  EXPECT_EQ(undo_count, 0);
}

TEST_F(InGameMenu, UTakesBackOneMovePerPress) {
  rest_with_one_record();
  undo_move();
  three_moves();
  key_press(SDLK_u);
  frame();
  EXPECT_EQ(undo_count, 2);
  frames(5);  // still held: nothing more
  EXPECT_EQ(undo_count, 2);
  key_release(SDLK_u);
  frame();
  key_press(SDLK_u);
  frame();
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(piece_column(), 1);
}

TEST_F(InGameMenu, QuestionCursorWraps) {
  rest_with_one_record();
  set_phase("pytanie_are_you_sure_restart");
  menu_cursor = 0;
  struct Step {
    int key, cursor;
  } steps[] = {{KEY_RIGHT, 1}, {KEY_RIGHT, 0}, {KEY_LEFT, 1}, {KEY_LEFT, 0}, {KEY_LEFT, 1}};
  for (const Step& s : steps) {
    clear_keys();
    input.keys[s.key] = 1;
    input.input_delay = 0;
    are_you_sure(1);
    EXPECT_EQ(menu_cursor, s.cursor);
    EXPECT_EQ(input.input_delay, input.input_delay_frames);  // the key was handled
    EXPECT_EQ(verdana12.highlight, s.cursor == 1 ? 1 : 0);  // NO, printed last
  }
  EXPECT_TRUE(phase("pytanie_are_you_sure_restart"));
}

TEST_F(InGameMenu, EarlierChoiceOpensTheQuestionOnYes) {
  rest_with_one_record();
  set_phase("pytanie_are_you_sure_quit");
  menu_cursor = 13;  // left by an earlier menu
  are_you_sure(2);
  EXPECT_EQ(menu_cursor, 0);
  EXPECT_TRUE(phase("pytanie_are_you_sure_quit"));
}

TEST_F(InGameMenu, AnyActionKeyAnswersTheQuestion) {
  for (int key : {KEY_FIRE, KEY_RESTART, KEY_MINIMIZE, KEY_SAVE_QUIT, KEY_SOUND}) {
    for (int cursor : {0, 1}) {
      SCOPED_TRACE(testing::Message() << key << " on " << cursor);
      use_layout(layouts[2]);
      rest_with_one_record();
      set_phase("pytanie_are_you_sure_restart");
      menu_cursor = cursor;
      input.keys[key] = 1;
      input.input_delay = 0;
      are_you_sure(1);
      if (cursor == 0) {
        EXPECT_TRUE(phase("faza1"));  // the level starts again
        EXPECT_EQ(undo_count, 0);
      } else {
        EXPECT_TRUE(phase("faza6"));
        EXPECT_EQ(undo_count, 1);
        EXPECT_EQ(input.keys[key], 0);
      }
    }
  }
}

struct TapLayout {
  int width, height, yes_x;
};

TEST_F(InGameMenu, YesAndNoByTap) {
  const TapLayout taps[] = {{240, 320, 72}, {320, 240, 72}, {800, 600, 155}, {176, 220, 82}};
  for (const TapLayout& t : taps) {
    for (int kind : {1, 2}) {
      for (int answer : {0, 1}) {
        SCOPED_TRACE(testing::Message() << t.height << " high, question " << kind
                                        << (answer ? ", NO" : ", YES"));
        use_layout(Layout{"", 1, t.width, t.height, false, {}});
        rest_with_one_record();
        set_phase(kind == 1 ? "pytanie_are_you_sure_restart" : "pytanie_are_you_sure_quit");
        menu_cursor = 1 - answer;  // the other one highlighted
        // Just inside the word's right end: "YES" is 3 glyphs wide, "NO" 2.
        input.click_x = t.yes_x + 64 * answer + (3 - answer) * (GLYPH_W + 1) - 2;
        input.click_y = 146 + 2;
        game_screen();
        if (answer == 1) {
          EXPECT_TRUE(phase("faza6"));
          EXPECT_TRUE(on_screen("gra"));
          EXPECT_EQ(undo_count, 1);
        } else if (kind == 1) {
          EXPECT_TRUE(phase("faza1"));
          EXPECT_TRUE(on_screen("gra"));
          EXPECT_EQ(undo_count, 0);
          EXPECT_EQ(piece_column(), 0);
        } else {
          EXPECT_TRUE(on_screen("intro"));
          EXPECT_FALSE(folder.read("opt.tll").empty());
        }
      }
    }
  }
}

TEST_F(InGameMenu, QuestionShowsItsLines) {
  rest_with_one_record();
  for (int kind : {1, 2}) {
    are_you_sure(kind);
    // The last line printed before YES and NO is the blank at 168; YES and NO sit
    // on the line of the "/".
    EXPECT_EQ(verdana12.y, 146);
    EXPECT_EQ(verdana12.x, 72 + 64);
  }
}

TEST_F(InGameMenu, NoResumesAGlideWhereItStopped) {
  ASSERT_NO_FATAL_FAILURE(play_on_a_row_of_twos());
  input.keys[KEY_RIGHT] = 1;
  frames(3);
  input.keys[KEY_RIGHT] = 0;
  ASSERT_EQ(piece_sprite.x, 9);
  input.keys['r'] = 1;
  frame();  // the glide goes on in this frame, then the question opens
  EXPECT_TRUE(phase("pytanie_are_you_sure_restart"));
  EXPECT_EQ(piece_sprite.x, 12);
  clear_keys();
  const int ticks = move_ticks_left;
  const int bursts = burst_life[0];
  frames(30);
  EXPECT_EQ(piece_sprite.x, 12);
  EXPECT_EQ(move_ticks_left, ticks);
  EXPECT_EQ(burst_life[0], bursts);
  input.keys[KEY_RIGHT] = 1;  // to NO
  input.input_delay = 0;
  frame();
  ASSERT_EQ(menu_cursor, 1);
  clear_keys();
  input.keys[KEY_FIRE] = 1;
  input.input_delay = 0;
  frame();
  EXPECT_TRUE(phase("faza6"));
  EXPECT_EQ(input.keys[KEY_FIRE], 0);
  std::vector<int> xs;
  while (move_direction != 0 && xs.size() < 10) {
    frame();
    xs.push_back((int)piece_sprite.x);
  }
  EXPECT_EQ(xs, (std::vector<int>{15, 18, 21, 24}));
  EXPECT_EQ(board[0][0], 0);
}

TEST_F(InGameMenu, HeldRestartKeyConfirmsAfterTheInputDelay) {
  ASSERT_NO_FATAL_FAILURE(play_on_a_row_of_twos());
  input.keys[KEY_RIGHT] = 1;
  frames(8);
  input.keys[KEY_RIGHT] = 0;
  ASSERT_EQ(undo_count, 1);
  menu_cursor = 0;
  key_press(SDLK_F1);  // the restart button of the handheld
  frame();
  ASSERT_TRUE(phase("pytanie_are_you_sure_restart"));
  // Held: it reads as up while the delay runs, then confirms.
  int waited = 0;
  while (phase("pytanie_are_you_sure_restart") && waited < 100) {
    frame();
    waited++;
  }
  EXPECT_TRUE(phase("faza1"));
  EXPECT_EQ(waited, frame_rate);
  EXPECT_EQ(undo_count, 0);
  EXPECT_EQ(piece_column(), 0);
}

}  // namespace
