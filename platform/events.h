// SPDX-License-Identifier: GPL-3.0-or-later
// Where a desktop's event layer differs from the hand-held's, and how the game
// meets it. A desktop reports every pointer move and every crossing of the
// window's edge as an event, wheel notches as presses of extra buttons, and a
// minimised window comes back with the keyboard wherever the pointer is.
// The first two differ between the desktop and the browser
// (platform/desktop/events.cpp, platform/browser/events.cpp).
#pragma once
#include <SDL/SDL.h>

// Keeps the events the game never uses (pointer motion, focus changes) out of
// SDL's queue, so they neither take up the one event a frame nor crowd out a
// key or a release when the queue fills. SDL resets this whenever its video
// starts, so it is called after every video mode is set.
void keep_unused_events_out();

// True for an event that the game never acts on and that must not use up a
// frame's one event: pointer motion, focus changes, and wheel notches, which
// SDL 1.2 reports as presses and releases of buttons 4 and 5 (X11 reports its
// horizontal wheel as 6 and 7).
bool passes_by(const SDL_Event& event);

// True when the window is shown and has the keyboard: the game resumes after a
// minimisation then, wherever the pointer is.
bool app_in_front(Uint8 app_state);

// A closing terminal sends SIGHUP: the game then ends as on SIGTERM, which SDL
// turns into its quit request once video is up (unless the signal was set to
// be ignored, as nohup does).
void quit_on_hangup();
