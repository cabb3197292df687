// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game screen's parts stand: pure functions of the screen's size,
// the scale and the control scheme, printed and hit-tested so by the game and
// drawn under so by the media generator.
#pragma once

// The board's top-left corner, the same on both axes: 60 on a display 600
// high, else 0.
int board_origin_for(int height);

// The level banner's number, centred on the screen: its top.
int level_number_y(int scale);

// The game screen's layouts: a short screen is no taller than the board.
enum { LAYOUT_SHORT, LAYOUT_NORMAL, LAYOUT_TALL };
int game_layout(int height, int scale);

// The on-screen pad of the hardware-button devices: four keys of
// PAD_KEY_W x PAD_KEY_H with their top-left corners at (left, top), all times
// the scale, in the order they are tried; each moves the piece by (dx, dy).
struct ScreenPadKey {
  int direction, dx, dy;  // DIR_* (game/rules.h)
  int left, top;
};
enum { PAD_KEY_W = 58, PAD_KEY_H = 32 };
extern const ScreenPadKey screen_pad_keys[4];

// The in-game buttons in the order they are printed and tested.
enum { BUTTON_RESTART, BUTTON_SAVE_QUIT, BUTTON_MINIMIZE, BUTTON_QUIT, BUTTON_UNDO, BUTTON_SOUND };
enum { INGAME_BUTTONS_MAX = 6 };
enum { BUTTON_FONT_VERDANA10, BUTTON_FONT_VERDANA7 };
struct ButtonPlace {
  int font;       // BUTTON_FONT_*
  const char* text;
  int x, y;       // x < 0: right-aligned, ending at `right` (0: the screen's right edge)
  int right;
  int highlight;
  int action;     // BUTTON_*
};
// None on the phone keypad's devices, which play by their keys.
int ingame_button_places(int height, int scale, int control_scheme, bool sound_on,
                         ButtonPlace out[INGAME_BUTTONS_MAX]);

// The in-game question ("ARE YOU SURE???"): its lines centred on the screen
// from top down, a step apart, and the row of its answers.
struct QuestionRows {
  int top, step, answers_y;
};
QuestionRows ingame_question_rows(int scale);

// The questions' "YES"; "NO" stands question_no_offset further right.
int question_yes_x(int height, int scale);
int question_no_offset(int scale);
