// SPDX-License-Identifier: GPL-3.0-or-later
// Input: one record filled once per frame from at most one SDL event.
#pragma once
#include <cstdint>

enum {
  KEY_LEFT = 501, KEY_RIGHT = 502, KEY_DOWN = 503, KEY_UP = 504,
  KEY_FIRE = 505, KEY_RESTART = 506, KEY_MINIMIZE = 507,
  KEY_SAVE_QUIT = 508, KEY_SOUND = 509
};

struct InputState {
  unsigned char keys[1000];
  bool key_pressed;
  int32_t press_x, press_y;
  int32_t click_x, click_y;
  bool stylus_down;
  int32_t last_key;
  int32_t input_delay;
  int32_t input_delay_frames;
  int32_t last_sym;   // the desktop key symbol of last_key, for the level editor's typing
  int32_t last_char;  // the character the desktop made of it, 0 when it tells none
  int32_t modifiers;  // KMOD_ bits of the Shift and Ctrl keys held, in level editor runs
};
extern InputState input;
// The level editor types: Shift, Ctrl and the other modifiers are only held
// (Shift and Ctrl in `modifiers`), never a press that would hold back the next key.
extern bool typing_keys;

void reset_input();
void input_handled();
unsigned char key_down(int code);
unsigned char char_key_down(int c);
void clear_keys();
void clear_pointer();
void poll_input();
int map_key(int device_code);
bool point_in_rect(int x, int y, int left, int top, int width, int height);
// Any of the five action keys held (KEY_FIRE .. KEY_SOUND).
bool action_key_down();
