// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's event states and signals.
#include "platform/events.h"
#include <signal.h>

void keep_unused_events_out() {
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);  // the state stays readable by SDL_GetAppState
}

// A hangup is passed on as SIGTERM to SDL's own handler: SDL 2 (under the
// compatibility library) asks for a quit only for the signals it knows, so
// its handler cannot simply be installed for SIGHUP too.
static void hang_up(int) { raise(SIGTERM); }

void quit_on_hangup() {
  struct sigaction term, hangup;
  if (sigaction(SIGTERM, nullptr, &term) != 0 || sigaction(SIGHUP, nullptr, &hangup) != 0) return;
  if (term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN && hangup.sa_handler == SIG_DFL) {
    struct sigaction pass_on = {};
    pass_on.sa_handler = hang_up;
    sigemptyset(&pass_on.sa_mask);
    sigaction(SIGHUP, &pass_on, nullptr);
  }
}
