// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game screen's parts stand (see ingame_layout.h).
#include "game/ingame_layout.h"
#include "game/rules.h"

// At 58 by 32 the keys never overlap: left covers x 29 to 86, the middle pair 88 to 145, and right
// starts at 147.
const ScreenPadKey screen_pad_keys[4] = {
    {DIR_DOWN, 0, 1, 88, 283},
    {DIR_UP, 0, -1, 88, 249},
    {DIR_RIGHT, 1, 0, 147, 265},
    {DIR_LEFT, -1, 0, 29, 265},
};

// The height is compared unscaled and the 60 is not multiplied by any scale.
int board_origin_for(int height) { return height == 600 ? 60 : 0; }

int level_number_y(int scale) { return 120 * scale; }

int game_layout(int height, int scale) {
  // This test grows with the scale (480 at scale 2) while the tall one stays at 600; no whole
  // scale makes both true. Any other height, 220 included, counts as normal.
  if (height == 240 * scale) return LAYOUT_SHORT;
  if (height == 600) return LAYOUT_TALL;
  return LAYOUT_NORMAL;
}

// Fills out from the front and returns how many entries were written; the rest stay untouched.
int ingame_button_places(int height, int scale, int control_scheme, bool sound_on,
                         ButtonPlace out[INGAME_BUTTONS_MAX]) {
  if (control_scheme == 2) return 0;
  const int s = scale;
  const int kind = game_layout(height, scale);
  const int V10 = BUTTON_FONT_VERDANA10, V7 = BUTTON_FONT_VERDANA7;
  int n = 0;
  auto add = [&](int font, const char* text, int x, int y, int right, int highlight, int action) {
    out[n++] = ButtonPlace{font, text, x, y, right, highlight, action};
  };
  if (kind == LAYOUT_SHORT) add(V10, "Restart", s, s, 0, 1, BUTTON_RESTART);
  else if (kind == LAYOUT_NORMAL) add(V10, "Restart", s, 241 * s, 0, 0, BUTTON_RESTART);
  else add(V10, "Restart", 310 * s, 10 * s, 0, 0, BUTTON_RESTART);
  // The short layout gets no such button, so later indexes shift: identify an entry by its action.
  if (kind == LAYOUT_NORMAL) add(V10, "Save&Quit", -1, 241 * s, 0, 0, BUTTON_SAVE_QUIT);
  else if (kind == LAYOUT_TALL) add(V10, "Save&Quit", 310 * s, 30 * s, 0, 0, BUTTON_SAVE_QUIT);
  if (control_scheme == 1) {
    add(V7, "_", -1, s, 228 * s, 1, BUTTON_MINIMIZE);
    add(V7, "X", -1, s, 0, 1, BUTTON_QUIT);
  }
  if (kind == LAYOUT_SHORT) add(V10, "Undo", s, 225 * s, 0, 1, BUTTON_UNDO);
  else if (kind == LAYOUT_NORMAL) add(V10, "Undo", s, 305 * s, 0, 0, BUTTON_UNDO);
  else add(V10, "Undo", 310 * s, 50 * s, 0, 0, BUTTON_UNDO);
  if (control_scheme == 1 || control_scheme == 4) {
    const char* text = sound_on ? "Sound On" : "Sound Off";
    if (kind == LAYOUT_SHORT) add(V10, text, -1, 225 * s, 0, 1, BUTTON_SOUND);
    else if (kind == LAYOUT_NORMAL) add(V10, text, -1, 305 * s, 0, 0, BUTTON_SOUND);
    else add(V10, text, 310 * s, 70 * s, 0, 0, BUTTON_SOUND);
  }
  return n;
}

// The answers stand three steps below the top: 80 + 3 * 22 = 146.
QuestionRows ingame_question_rows(int scale) { return {80 * scale, 22 * scale, 146 * scale}; }

// At height 600 and scale 2, YES starts at 310 and NO at 438.
int question_yes_x(int height, int scale) {
  return (height == 600 ? 155 : height == 220 ? 82 : 72) * scale;
}

int question_no_offset(int scale) { return 64 * scale; }
