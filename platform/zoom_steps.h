// SPDX-License-Identifier: GPL-3.0-or-later
// SDL_gfx's nearest-pixel zoom (zoomSurface without smoothing) as a rule: which
// source pixel each pixel of a side takes. The transitions build their zoomed
// rows with it, and the browser's zoomSurface, which SDL_gfx lacks there, is
// made of it.
#pragma once
#include <vector>

// Pixel i of a side scaled from `from` pixels to `to` takes source pixel
// map[i]: SDL_gfx's 16.16 fixed-point steps, held below the source's end.
void zoom_steps(int from, int to, std::vector<int>& map);
