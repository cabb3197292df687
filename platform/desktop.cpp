// The desktop's events brought to what the hand-held's game expects.
#include "platform/desktop.h"
#include <signal.h>

void keep_unused_events_out() {
#ifndef __EMSCRIPTEN__  // the browser's SDL has no event states; passes_by does it there
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);  // the state stays readable by SDL_GetAppState
#endif
}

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

void quit_on_hangup() {
#ifndef __EMSCRIPTEN__
  struct sigaction term, hangup;
  if (sigaction(SIGTERM, nullptr, &term) != 0 || sigaction(SIGHUP, nullptr, &hangup) != 0) return;
  if (term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN && hangup.sa_handler == SIG_DFL)
    sigaction(SIGHUP, &term, nullptr);
#endif
}
