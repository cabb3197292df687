// SPDX-License-Identifier: GPL-3.0-or-later
// The few places where the browser build differs from the desktop one, kept
// here so the screens never see it: platform/desktop/target.cpp and
// platform/browser/target.cpp, the build taking one. On the desktop each
// function is the plain SDL call (or the plain loop) it stands for.
#pragma once
#include <SDL/SDL.h>

// SDL_GetAppState. The browser's SDL reports mouse focus only under pointer
// lock, so there a visible page counts as fully active (7).
Uint8 window_state();

// SDL_WM_IconifyWindow. A page cannot be minimised (the browser's SDL throws):
// there the page pauses the game instead, until the player taps or presses a
// key, and window_state reports it inactive meanwhile.
void iconify_window();

// Whether "Exit" may end the program. A page has no window to close and would
// be left black: there Exit goes back to the intro.
bool can_end_program();

// Whether a surface's pixels may be touched only between SDL_LockSurface and
// SDL_UnlockSurface. In the browser every surface is a canvas whose pixels a
// lock copies out and an unlock copies back, so there it is always true.
bool surface_needs_lock(SDL_Surface* s);

// Whether the hand-written pixel loops of the transitions may replace SDL's
// blits. Not in the browser: its blits are the canvas's own, and reading a
// layer by hand would cost a copy of it each time.
bool direct_pixel_paths();

// A surface's per-surface alpha and colour key (SDL 1.2 keeps them in its
// pixel format; the browser's SDL keeps them to itself and ignores the key).
Uint8 surface_alpha(const SDL_Surface* s);
Uint32 surface_colorkey(const SDL_Surface* s);

// SDL_GetVideoInfo, or null before video is up. The browser's SDL fills in
// only the display's size and leaves the rest of a fresh allocation as it
// found it (its pixel format pointer is garbage): there the answer is a copy
// with the size alone, and no pixel format.
const SDL_VideoInfo* video_info();

// The desktop's height in pixels before any mode is set (SDL's video is
// started and stopped to ask), or 0 when unknown: no display, a driver that
// reports no size, the browser.
int desktop_height();

// SDL 1.2's offset of a surface's pixels (set for hardware surfaces); the
// browser's SDL has no such field, and 0 there.
int surface_offset(const SDL_Surface* s);

// A layer of the display's format (SDL_DisplayFormat of the display).
SDL_Surface* display_layer(SDL_Surface* display);

// A decoded picture converted to the display's format, its key colour
// transparent when `keyed`: on the desktop a palette picture's top-left
// index becomes the colour key; the browser's SDL has no palettes and
// ignores colour keys, so there pixels of the top-left colour get alpha 0.
SDL_Surface* convert_picture(SDL_Surface* picture, bool keyed);

// Called once the loading picture is on the display; go_on is the rest of
// the start-up, its result the program's. On the desktop go_on runs at once.
// A page shows nothing until the program hands control back to the browser:
// in the browser (unless built with Asyncify) the page first shows the
// picture, then go_on runs, and this returns 0 at once.
int after_first_picture(int (*go_on)());

// Runs frame() until it returns false, then finish(). On the desktop a plain
// loop whose waits sleep; in the browser (unless built with Asyncify) each
// frame is one call from the browser's event loop, the next one due when the
// pacer's wait is over, and this returns at once.
void run_main_loop(bool (*frame)(), void (*finish)());

// SDL_NumJoysticks. The browser's SDL counts the empty places of the
// browser's list as pads too: there only a real pad in the first place counts.
int joysticks();

// Tells the page the screen shown (the browser's swipes move the piece only
// in play); nothing on the desktop.
void tell_page_screen(const char* screen);

// Called after the game has replaced a save file: in the browser the page
// copies the save folder to IndexedDB (keeping the higher level reached when
// another tab got further), so the file survives a reload; when it cannot,
// the page says so.
void save_written();

// Called when the program ends before its first frame (an option or a file it
// refuses, its reason printed): the desktop has said it on the terminal; a
// page shows what the program printed.
void start_refused();
