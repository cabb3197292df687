// SPDX-License-Identifier: GPL-3.0-or-later
// Keys' names and kinds in the browser, whose SDL names no key and numbers
// the modifiers apart.
#include "platform/keys.h"
#include <SDL/SDL.h>

// Classifies SDL key codes as modifiers or not, and turns a code into readable text by trying
// printable characters first, then a table, then a fallback.
bool is_modifier_key(int sym) {
  switch (sym) {
    case SDLK_NUMLOCK: case SDLK_CAPSLOCK: case SDLK_LSHIFT: case SDLK_RSHIFT:
    case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT: return true;
    default: return false;
  }
}

// The result points to static storage or a literal, so it stays valid after later calls and must
// not be freed.
const char* key_name(int sym) {
  // A printable character names itself; each has its own text, as callers
  // compare one name with another.
  static char single[128][2];
  // Space (32) and delete (127) fall outside this range and get their words from the table; the
  // bounds also keep the index inside the 128 rows.
  if (sym > 32 && sym < 127) {
    // Static storage starts zeroed, so the second byte already ends the string: 97 gives "a".
    single[sym][0] = (char)sym;
    return single[sym];
  }
  // Brackets keep the keypad's "[1]" distinct from the "1" of the main row.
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
  // Never null; codes without a row share this text.
  return "unknown key";
}
