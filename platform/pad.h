// SPDX-License-Identifier: GPL-3.0-or-later
// A gamepad as the player's keys: the first joystick's hat (d-pad) and left
// stick are the arrow keys, its buttons the keys a player needs, numbered as
// SDL numbers the common (Xbox-style) pads on Linux:
//   0 south: Return (choose)      1 east: Escape (back)
//   2 west: u (undo)              3 north: h (hint)
//   6 select: F4 (sound on/off)   7 start: F3 (save and quit)
//   9 left stick pressed: l (the level map)   10 right stick pressed: y (redo)
//   4, 5 shoulders: with the hardware-button scheme F1 and F2 (the hardware
//   keys 1 and 2: restart, minimise), otherwise 4 is r (restart) and 5 nothing.
// The keys are SDL key symbols, handled as if typed on the keyboard, so a
// direction held acts as a held arrow key.
#pragma once
#include <SDL/SDL.h>

// The stick counts as pushed beyond this much of its travel (32767).
enum { PAD_DEAD_ZONE = 16000 };

struct PadKey {
  int sym;  // SDL key symbol
  bool down;
};

// Opens the first joystick when one is plugged in; without one nothing changes,
// and a pad already open stays as it is.
void open_gamepad();
// The key changes (at most four) a joystick event makes: releases first, then
// presses. Only the first joystick, its first hat and its stick's two axes count.
int pad_keys(const SDL_Event& event, bool hardware_buttons, PadKey out[4]);
// Forgets which directions are held (a new run of tests).
void reset_pad();
