// SPDX-License-Identifier: GPL-3.0-or-later
// Which screen runs and which phase of it.
#include "app/screen_state.h"
#include <cstdio>
#include <cstring>

char current_screen[32];
char current_phase[64];

void set_screen(const char* name) { snprintf(current_screen, sizeof current_screen, "%s", name); }
void set_phase(const char* name) { snprintf(current_phase, sizeof current_phase, "%s", name); }
bool phase_is(const char* name) { return strcmp(current_phase, name) == 0; }
bool screen_is(const char* name) { return strcmp(current_screen, name) == 0; }
