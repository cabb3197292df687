// SPDX-License-Identifier: GPL-3.0-or-later
// Input: one event a frame into the `input` record, with a frame-counted delay
// that keeps one press or a held stylus from acting on every frame.
#include "app/input.h"
#include <SDL/SDL.h>
#include <cstring>
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/script.h"
#include "app/settings.h"
#include "gfx/video.h"
#include "platform/events.h"
#include "platform/keys.h"
#include "platform/pad.h"

InputState input;
bool typing_keys;

void reset_input() {
  memset(input.keys, 0, sizeof input.keys);
  input.modifiers = 0;
  input.key_pressed = false;
  input.click_x = input.click_y = 0;
  input.stylus_down = false;
  input.last_key = 0;
  input.input_delay = 0;
  input.input_delay_frames = frame_rate;
}

void input_handled() {
  input.input_delay = input.input_delay_frames;
  input.key_pressed = false;
}

static bool in_table(int code) { return code >= 0 && code < (int)sizeof input.keys; }

unsigned char key_down(int code) {
  if (input.input_delay > 0 || !in_table(code)) return 0;
  return input.keys[code];
}

unsigned char char_key_down(int c) { return key_down(c); }

void clear_keys() {
  memset(input.keys, 0, sizeof input.keys);
  input.last_key = 0;
}

void clear_pointer() {
  input.press_x = input.press_y = 0;
  input.click_x = input.click_y = 0;
  input.stylus_down = false;
}

int map_key(int device_code) {
  switch (device_code) {
    case 13: return KEY_FIRE;
    case 37: return KEY_LEFT;
    case 38: return KEY_UP;
    case 39: return KEY_RIGHT;
    case 40: return KEY_DOWN;
    case 49: return KEY_RESTART;
    case 50: return KEY_UP;
    case 51: return KEY_SAVE_QUIT;
    case 52: return KEY_LEFT;
    case 53: return KEY_FIRE;
    case 54: return KEY_RIGHT;
    case 55: return KEY_MINIMIZE;
    case 56: return KEY_DOWN;
    case 57: return KEY_SOUND;
    case 193: return KEY_RESTART;
    case 194: return KEY_MINIMIZE;
    case 195: return KEY_SAVE_QUIT;
    case 196: return KEY_SOUND;
    default: return device_code;
  }
}

bool point_in_rect(int x, int y, int left, int top, int width, int height) {
  return left < x && x < left + width && top < y && y < top + height;
}

bool action_key_down() {
  for (int code = KEY_FIRE; code <= KEY_SOUND; ++code)
    if (key_down(code)) return true;
  return false;
}

// A key (or a gamepad's stand-in for one) going down or up.
static void take_key(bool down, int sym) {
  int code = map_key(device_key_code(sym));
  if (typing_keys && is_modifier_key(sym)) {
    // Kept as bits, not in the key table: the browser's SDL numbers these
    // keys far beyond it.
    int bit = sym == SDLK_LSHIFT ? KMOD_LSHIFT : sym == SDLK_RSHIFT ? KMOD_RSHIFT
            : sym == SDLK_LCTRL  ? KMOD_LCTRL  : sym == SDLK_RCTRL  ? KMOD_RCTRL : 0;
    input.modifiers = down ? input.modifiers | bit : input.modifiers & ~bit;
    return;
  }
  if (!down) {
    if (in_table(code)) input.keys[code] = 0;
    input.input_delay = 0;
    return;
  }
  if (input.input_delay != 0) return;
  input.last_key = code;
  input.last_sym = sym;
  if (in_table(code)) input.keys[code] = 1;
  input.key_pressed = true;
}

// Where a button event happened on the game's picture, which a full screen
// may show scaled.
struct Point { int x, y; };
static Point on_picture(const SDL_Event& event) {
  Point p = {event.button.x, event.button.y};
  display_to_game(&p.x, &p.y);
  return p;
}

// F11, or Return with Alt held, going down: the desktop's full-screen switch,
// on every screen. Alt is followed by its own events too, which scripted
// runs send without SDL's modifier state.
static bool full_screen_key(const SDL_Event& event) {
  static bool alt_held = false;
  SDLKey sym = event.key.keysym.sym;
  bool down = event.type == SDL_KEYDOWN;
  if (sym == SDLK_LALT || sym == SDLK_RALT) alt_held = down;
  bool alt = alt_held || (event.key.keysym.mod & KMOD_ALT);
  return down && (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt));
}

// Acts on one event; false when it changed nothing the game reads.
static bool take_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      record_event(script_frame, event.type, 0, on_picture(event).x, on_picture(event).y);
      if (input.input_delay != 0) break;
      input.press_x = input.click_x = on_picture(event).x;
      input.press_y = input.click_y = on_picture(event).y;
      input.stylus_down = true;
      break;
    case SDL_MOUSEBUTTONUP:
      record_event(script_frame, event.type, 0, on_picture(event).x, on_picture(event).y);
      input.press_x = input.press_y = 0;
      input.click_x = input.click_y = 0;
      input.stylus_down = false;
      input.input_delay = 0;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      record_event(script_frame, event.type, event.key.keysym.sym, 0, 0);
      if (full_screen_key(event)) {
        toggle_full_screen_now();
        break;
      }
      if (event.type == SDL_KEYDOWN) input.last_char = event.key.keysym.unicode;
      take_key(event.type == SDL_KEYDOWN, event.key.keysym.sym);
      break;
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      record_pad_event(script_frame, event);
      PadKey keys[4];
      int n = pad_keys(event, control_scheme == 1, keys);
      for (int i = 0; i < n; i++) take_key(keys[i].down, keys[i].sym);
      return n > 0;
    }
    case SDL_QUIT:
      running = false;  // closing the window ends the game as "Exit" does
      break;
    default:
      break;  // the rest is not the game's business
  }
  return true;
}

void poll_input() {
  if (input.key_pressed) input_handled();
  if (input.input_delay > 0) --input.input_delay;
  if (input.input_delay == 0 && input.stylus_down) {
    input.click_x = input.press_x;
    input.click_y = input.press_y;
    input_handled();
  }
  // What the game never uses, and a gamepad event that changes no key (a
  // stick moving inside its dead zone reports all the time), costs no frame.
  SDL_Event event;
  while (SDL_PollEvent(&event))
    if (!passes_by(event) && take_event(event)) return;
}
