// The desktop's event states and signals.
#include "platform/events.h"
#include <signal.h>

void keep_unused_events_out() {
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);  // the state stays readable by SDL_GetAppState
}

void quit_on_hangup() {
  struct sigaction term, hangup;
  if (sigaction(SIGTERM, nullptr, &term) != 0 || sigaction(SIGHUP, nullptr, &hangup) != 0) return;
  if (term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN && hangup.sa_handler == SIG_DFL)
    sigaction(SIGHUP, &term, nullptr);
}
