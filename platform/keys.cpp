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
  if (sym >= SDLK_KP0 && sym <= SDLK_KP9) return '0' + (sym - SDLK_KP0);
  if (sym >= 37 && sym <= 40) return parked_offset + sym;  // % & ' ( are no arrows
  return sym;
}
