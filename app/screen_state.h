// SPDX-License-Identifier: GPL-3.0-or-later
// Which screen runs and which phase of it: the names the main loop
// dispatches on and the handlers step through; whether the loop goes on.
#pragma once

extern char current_screen[32];     // "intro", "gra", ...
extern char current_phase[64];      // "faza1", ...
extern bool running;                // main loop goes on while true
extern bool suspended;              // no screen handler runs while true

void set_screen(const char* name);
void set_phase(const char* name);
bool phase_is(const char* name);
bool screen_is(const char* name);

// Keeps the display in layer 0, draws the new picture with `draw_new` and keeps it in
// layer 1, then puts the old picture back: the usual preparation of a transition.
// A menu drawn this way already reads the input; when its choice leaves the screen or
// the phase, the layers are left to the new screen and the result is false, so the
// caller starts no transition of its own over the new screen's.
bool prepare_layers(void (*draw_new)());
