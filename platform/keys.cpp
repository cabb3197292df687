// SPDX-License-Identifier: GPL-3.0-or-later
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
