// SPDX-License-Identifier: GPL-3.0-or-later
// SDL_BlitSurface, done by hand where SDL would only move pixels of one format
// to another surface of that format: plain copies (the full-screen pictures),
// colour-keyed copies (the glyphs, the piece) and colour-keyed copies with a
// per-surface alpha (the particles). The result is SDL's, pixel for pixel; the
// cost is that of the pixels, without SDL's work per call and per row.
#pragma once
#include <SDL/SDL.h>

// As SDL_BlitSurface: the same clipping, the same result, the same return
// value, and `to` (when given) set to the rectangle drawn. Everything this
// cannot do as SDL does goes to SDL_BlitSurface.
int blit_surface(SDL_Surface* from, SDL_Rect* part, SDL_Surface* onto, SDL_Rect* to);

// Checks the keyed and blended copies against SDL's own blits for this pixel
// format once (a millisecond or so), so the first frame that needs them does
// not; called at start-up while the loading picture shows. True when they are
// done by hand for this format.
bool prepare_blits(const SDL_PixelFormat* format);
