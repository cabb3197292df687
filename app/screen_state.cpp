// SPDX-License-Identifier: GPL-3.0-or-later
// Which screen runs and which phase of it.
#include "app/screen_state.h"
#include <cstdio>
#include <cstring>
#include "gfx/video.h"

char current_screen[32];
char current_phase[64];
bool running;
bool suspended;

// A name over 31 characters is cut to fit, and screen_is with the full name is then false.
void set_screen(const char* name) { snprintf(current_screen, sizeof current_screen, "%s", name); }
void set_phase(const char* name) { snprintf(current_phase, sizeof current_phase, "%s", name); }
bool phase_is(const char* name) { return strcmp(current_phase, name) == 0; }
bool screen_is(const char* name) { return strcmp(current_screen, name) == 0; }

bool prepare_layers(void (*draw_new)()) {
  // Copies, not pointers, since draw_new may overwrite both names in place.
  char screen_before[sizeof current_screen], phase_before[sizeof current_phase];
  strcpy(screen_before, current_screen);
  strcpy(phase_before, current_phase);
  screen_screen2(0);
  draw_new();
  // Text is compared, so setting the same names again counts as staying.
  if (strcmp(screen_before, current_screen) != 0 || strcmp(phase_before, current_phase) != 0)
    return false;
  // Has to come before the old picture returns, which paints over the new one.
  screen_screen2(1);
  screen2_screen(0);
  return true;
}
