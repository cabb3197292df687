/*
 * Turns joystick events into arrow and button key changes. Directions held on the hat and on the
 * stick are kept as two sets of bits; pad_keys updates the one the event belongs to and compares
 * the union before and after, so a repeated or unchanged position yields no keys. Buttons keep no
 * state and map straight to one key.
 */
#include "platform/pad.h"
#include <cstdio>
#include "platform/target.h"

namespace {

enum { HELD_LEFT = 1, HELD_RIGHT = 2, HELD_UP = 4, HELD_DOWN = 8 };
const int kArrowOf[4][2] = {
    {HELD_LEFT, SDLK_LEFT}, {HELD_RIGHT, SDLK_RIGHT}, {HELD_UP, SDLK_UP}, {HELD_DOWN, SDLK_DOWN}};

// Kept apart so that an arrow held on both hat and stick goes up only when both have let go.
int hat_held = 0, stick_held = 0;
SDL_Joystick* pad = nullptr;

int hat_directions(int value) {
  return (value & SDL_HAT_LEFT ? HELD_LEFT : 0) | (value & SDL_HAT_RIGHT ? HELD_RIGHT : 0) |
         (value & SDL_HAT_UP ? HELD_UP : 0) | (value & SDL_HAT_DOWN ? HELD_DOWN : 0);
}

// The directions of one stick axis (0 across, 1 up and down) for its value.
int axis_directions(int axis, int value) {
  if (value < -PAD_DEAD_ZONE) return axis == 0 ? HELD_LEFT : HELD_UP;
  if (value > PAD_DEAD_ZONE) return axis == 0 ? HELD_RIGHT : HELD_DOWN;
  return 0;
}

int button_key(int button, bool hardware_buttons) {
  switch (button) {
    case 0: return SDLK_RETURN;
    case 1: return SDLK_ESCAPE;
    case 2: return 'u';
    case 3: return 'h';
    case 4: return hardware_buttons ? (int)SDLK_F1 : 'r';
    case 5: return hardware_buttons ? (int)SDLK_F2 : 0;
    case 6: return SDLK_F4;
    case 7: return SDLK_F3;
    case 9: return 'l';
    case 10: return 'y';
    default: return 0;
  }
}

// The arrows that went up, then those that went down, between two sets.
int arrow_changes(int before, int after, PadKey out[4]) {
  int n = 0;
  // Each arrow changes at most once, so four places suffice. From left (1) to right (2), pass 0
  // writes left up and pass 1 right down.
  for (int pass = 0; pass < 2; pass++)
    for (const auto& a : kArrowOf) {
      bool was = before & a[0], is = after & a[0];
      if (pass == 0 && was && !is) out[n++] = PadKey{a[1], false};
      if (pass == 1 && !was && is) out[n++] = PadKey{a[1], true};
    }
  return n;
}

}  // namespace

void open_gamepad() {
  if (pad) return;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return;
  if (joysticks() < 1) {
    // pad stays null here, so a later call tries again from the start.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return;
  }
  pad = SDL_JoystickOpen(0);
  if (!pad) {
    fprintf(stderr, "Couldn't open the gamepad: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return;
  }
  SDL_JoystickEventState(SDL_ENABLE);
}

// No releases are reported for what was held, and the stick's later return to centre yields none
// either.
void reset_pad() { hat_held = stick_held = 0; }

int pad_keys(const SDL_Event& e, bool hardware_buttons, PadKey out[4]) {
  int before = hat_held | stick_held;
  switch (e.type) {
    case SDL_JOYHATMOTION:
      if (e.jhat.which != 0 || e.jhat.hat != 0) return 0;
      hat_held = hat_directions(e.jhat.value);
      break;
    case SDL_JOYAXISMOTION: {
      if (e.jaxis.which != 0 || e.jaxis.axis > 1) return 0;
      int mask = e.jaxis.axis == 0 ? (HELD_LEFT | HELD_RIGHT) : (HELD_UP | HELD_DOWN);
      // Only this axis's pair is replaced: with left and up held (5), axis 0 back at centre gives
      // 5 & ~3 = 4, and up stays held.
      stick_held = (stick_held & ~mask) | axis_directions(e.jaxis.axis, e.jaxis.value);
      break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      int sym = e.jbutton.which == 0 ? button_key(e.jbutton.button, hardware_buttons) : 0;
      if (!sym) return 0;
      out[0] = PadKey{sym, e.type == SDL_JOYBUTTONDOWN};
      return 1;
    }
    default:
      return 0;
  }
  return arrow_changes(before, hat_held | stick_held, out);
}
