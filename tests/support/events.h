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

// The gamepad's: a hat moved, an axis moved, a button pressed or released.
inline SDL_Event hat_event(int value, int hat = 0, int which = 0) {
  SDL_Event e{};
  e.type = SDL_JOYHATMOTION;
  e.jhat.which = (Uint8)which;
  e.jhat.hat = (Uint8)hat;
  e.jhat.value = (Uint8)value;
  return e;
}

inline SDL_Event axis_event(int axis, int value, int which = 0) {
  SDL_Event e{};
  e.type = SDL_JOYAXISMOTION;
  e.jaxis.which = (Uint8)which;
  e.jaxis.axis = (Uint8)axis;
  e.jaxis.value = (Sint16)value;
  return e;
}

inline SDL_Event pad_button_event(int button, bool down, int which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.which = (Uint8)which;
  e.jbutton.button = (Uint8)button;
  e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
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
