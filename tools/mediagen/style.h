// SPDX-License-Identifier: GPL-3.0-or-later
// The one palette of the game's pictures: a night-blue world with glowing tiles.
#pragma once
#include "tools/mediagen/canvas.h"

namespace style {
inline Rgb sky_top() { return rgb(12, 14, 38); }
inline Rgb sky_bottom() { return rgb(46, 24, 78); }
// Plates under every printed text; the font sheets are smoothed towards it.
inline Rgb plate() { return rgb(20, 22, 50); }
inline Rgb plate_edge() { return rgb(88, 96, 170); }
inline Rgb board() { return rgb(17, 20, 44); }
inline Rgb socket() { return rgb(11, 13, 31); }
inline Rgb text() { return rgb(236, 240, 255); }
inline Rgb shadow() { return rgb(4, 4, 14); }
inline Rgb gold() { return rgb(255, 206, 84); }
inline Rgb orange() { return rgb(255, 128, 48); }
inline Rgb teal() { return rgb(64, 214, 200); }
inline Rgb coral() { return rgb(255, 107, 107); }
inline Rgb violet() { return rgb(160, 110, 255); }
}  // namespace style
