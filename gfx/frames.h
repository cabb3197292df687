// SPDX-License-Identifier: GPL-3.0-or-later
// Frames that repeat the last one are not drawn again. Once the display shows
// a picture that the last frame's drawing leaves unchanged, the next frame's
// copies and fills onto the display are held back and checked against the
// last frame's; when every one of them repeats, the display already shows the
// frame, and neither the drawing nor the flip is done. The first one that
// differs, and anything else that reads or writes the display or changes a
// picture, draws the held ones first, so the display always holds what drawing
// everything would have made. Off unless asked for (the game asks for it).
#pragma once
#include <SDL/SDL.h>

void skip_unchanged_frames(bool on);

// blit_surface's question for a copy onto the display that it draws by hand
// (`to` already clipped): true when the copy is held back, not drawn.
bool hold_blit(SDL_Surface* from, int sx, int sy, int w, int h, int x, int y);

// SDL_FillRect onto the display, held back like a copy.
void fill_display(SDL_Rect* rect, Uint32 color);

// Before anything other than the two above reads or writes the display.
void display_touched();
// Before any other picture changes (a layer, a loaded sprite).
void picture_changed();

// flip's: false when the frame repeats the last one, which the display shows.
bool frame_needs_flip();
void frame_flipped();
// The main loop's, after the screen's handler: a frame without a flip draws
// what it held back.
void frame_finished();

// Frames found unchanged and not drawn since the start; whether the last
// flip was one of them.
unsigned long frames_skipped();
bool last_frame_skipped();
