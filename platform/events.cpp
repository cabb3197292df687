// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's events brought to what the hand-held's game expects.
#include "platform/events.h"

static bool is_wheel_button(int button) { return button >= 4 && button <= 7; }

bool passes_by(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_ACTIVEEVENT: return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return is_wheel_button(event.button.button);
    default: return false;
  }
}

bool app_in_front(Uint8 app_state) {
  const Uint8 shown_with_keyboard = SDL_APPACTIVE | SDL_APPINPUTFOCUS;
  return (app_state & shown_with_keyboard) == shown_with_keyboard;
}
