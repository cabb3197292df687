// SPDX-License-Identifier: GPL-3.0-or-later
// SDL events as a driver would deliver them, for the tests that push them into
// SDL's queue on the dummy driver.
#pragma once
#include <SDL/SDL.h>

inline SDL_Event key_event(Uint8 type, int sym) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = (SDLKey)sym;
  return e;
}

inline SDL_Event button_event(Uint8 type, int x, int y, int button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = (Uint8)button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = (Uint16)x;
  e.button.y = (Uint16)y;
  return e;
}
