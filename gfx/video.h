// SPDX-License-Identifier: GPL-3.0-or-later
// The display and its three off-screen layers, and the copies between them.
#pragma once
#include <SDL/SDL.h>

extern SDL_Surface* screen;
extern SDL_Surface* screen2[3];
extern int screen_width, screen_height;

void open_video(const char* caption, int width, int height, int full_screen);
void reopen_video(const char* caption, int full_screen);
// How many times a video mode was opened: each opening sets its own caption.
extern int video_openings;
void flip();
void screen_screen2(int n);
void screen2_screen(int n);
void screen2_screen(int n, int pos_x, int pos_y);
void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1);
void free_screen2();
void put_pixel(int x, int y, Uint32 pixel, SDL_Surface* surface);
void lock_surface(SDL_Surface* surface);
void unlock_surface(SDL_Surface* surface);

// The choices open_video makes, apart so they can be checked on any machine:
// the depth for the display's reported bits per pixel (8 or less: 16, with a
// message), the height of the mode for the display's current size (square
// only when a square display is taken over full screen), and the flags of
// the first mode for the FullScreen option.
int video_depth(int display_bpp);
// SDL_SetVideoMode; a depth of 0 takes the display's own (8 bits or less
// opened again at 16, with the message). Later re-openings keep the depth.
SDL_Surface* set_video_mode(int width, int height, int depth, Uint32 flags);
int video_mode_height(int width, int height, int current_w, int current_h, bool full_screen);
Uint32 first_mode_flags(int full_screen);

// Full screen keeps the desktop's own mode wherever its size is known and is
// not the game's: the game's picture is scaled by the largest whole step that
// fits (scale 0: it does not fit) and centred at (x, y), black around it.
struct FullScreenFit { int scale, x, y; };
FullScreenFit full_screen_fit(int width, int height, int desktop_width, int desktop_height);
// Whether `screen` is such a picture, scaled onto the display at each flip.
bool display_is_scaled();
// Whether the display itself (scaled or not) is a full-screen mode.
bool display_full_screen();
// A pointer position on the display to one on the game's picture (unchanged
// unless the display is scaled; the black border counts as the nearest edge).
void display_to_game(int* x, int* y);
