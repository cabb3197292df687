// SPDX-License-Identifier: GPL-3.0-or-later
// Which screen runs and which phase of it: the names the main loop
// dispatches on and the handlers step through.
#pragma once

extern char current_screen[32];     // "intro", "gra", ...
extern char current_phase[64];      // "faza1", ...

void set_screen(const char* name);
void set_phase(const char* name);
bool phase_is(const char* name);
bool screen_is(const char* name);
