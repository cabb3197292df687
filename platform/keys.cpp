// Desktop keys to the handheld's device key numbers (what map_key expects).
#include "platform/keys.h"
#include <SDL/SDL.h>

// Characters whose symbols equal the arrows' device numbers are parked here,
// inside the key table but clear of every game code and SDL symbol.
static const int parked_offset = 900;

int device_key_code(int sym) {
  switch (sym) {
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_F1: return 193;
    case SDLK_F2: return 194;
    case SDLK_F3: return 195;
    case SDLK_F4: return 196;
    case SDLK_BACKQUOTE: return 194;  // the keyboard help's minimise key
    default: break;
  }
  // One by one: the browser's SDL numbers the keypad 1..9 and then 0.
  static const int keypad[10] = {SDLK_KP0, SDLK_KP1, SDLK_KP2, SDLK_KP3, SDLK_KP4,
                                 SDLK_KP5, SDLK_KP6, SDLK_KP7, SDLK_KP8, SDLK_KP9};
  for (int digit = 0; digit < 10; ++digit)
    if (sym == keypad[digit]) return '0' + digit;
  if (sym >= 37 && sym <= 40) return parked_offset + sym;  // % & ' ( are no arrows
  return sym;
}

#ifndef __EMSCRIPTEN__
const char* key_name(int sym) { return SDL_GetKeyName((SDLKey)sym); }

bool is_modifier_key(int sym) { return sym >= SDLK_NUMLOCK && sym <= SDLK_COMPOSE; }
#else
bool is_modifier_key(int sym) {
  switch (sym) {
    case SDLK_NUMLOCK: case SDLK_CAPSLOCK: case SDLK_LSHIFT: case SDLK_RSHIFT:
    case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT: return true;
    default: return false;
  }
}

const char* key_name(int sym) {
  // A printable character names itself; each has its own text, as callers
  // compare one name with another.
  static char single[128][2];
  if (sym > 32 && sym < 127) {
    single[sym][0] = (char)sym;
    return single[sym];
  }
  static const struct { int sym; const char* name; } names[] = {
      {SDLK_BACKSPACE, "backspace"}, {SDLK_TAB, "tab"}, {SDLK_RETURN, "return"},
      {SDLK_ESCAPE, "escape"}, {SDLK_SPACE, "space"}, {SDLK_DELETE, "delete"},
      {SDLK_UP, "up"}, {SDLK_DOWN, "down"}, {SDLK_RIGHT, "right"}, {SDLK_LEFT, "left"},
      {SDLK_INSERT, "insert"}, {SDLK_HOME, "home"}, {SDLK_END, "end"},
      {SDLK_PAGEUP, "page up"}, {SDLK_PAGEDOWN, "page down"},
      {SDLK_F1, "f1"}, {SDLK_F2, "f2"}, {SDLK_F3, "f3"}, {SDLK_F4, "f4"}, {SDLK_F5, "f5"},
      {SDLK_F6, "f6"}, {SDLK_F7, "f7"}, {SDLK_F8, "f8"}, {SDLK_F9, "f9"}, {SDLK_F10, "f10"},
      {SDLK_F11, "f11"}, {SDLK_F12, "f12"},
      {SDLK_KP0, "[0]"}, {SDLK_KP1, "[1]"}, {SDLK_KP2, "[2]"}, {SDLK_KP3, "[3]"},
      {SDLK_KP4, "[4]"}, {SDLK_KP5, "[5]"}, {SDLK_KP6, "[6]"}, {SDLK_KP7, "[7]"},
      {SDLK_KP8, "[8]"}, {SDLK_KP9, "[9]"}, {SDLK_KP_PERIOD, "[.]"}, {SDLK_KP_DIVIDE, "[/]"},
      {SDLK_KP_MULTIPLY, "[*]"}, {SDLK_KP_MINUS, "[-]"}, {SDLK_KP_PLUS, "[+]"},
      {SDLK_KP_ENTER, "enter"}, {SDLK_LSHIFT, "left shift"}, {SDLK_RSHIFT, "right shift"},
      {SDLK_LCTRL, "left ctrl"}, {SDLK_RCTRL, "right ctrl"}, {SDLK_LALT, "left alt"},
      {SDLK_RALT, "right alt"}, {SDLK_CAPSLOCK, "caps lock"},
  };
  for (const auto& n : names)
    if (n.sym == sym) return n.name;
  return "unknown key";
}
#endif
