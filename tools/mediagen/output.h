// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the generated pictures: JPEG through libjpeg, and 8-bit palette BMPs
// through SDL whose top-left pixel carries the transparent key colour.
#pragma once
#include <string>

#include "tools/mediagen/canvas.h"

bool save_jpeg(const Canvas& c, const std::string& path, int quality);

// Pixels whose alpha is below one half become the key colour (palette index 0,
// also the top-left pixel, which the caller keeps transparent); the rest are
// reduced to at most 255 colours by median cut.
bool save_palette_bmp(const Canvas& c, const Mask& alpha, const std::string& path);
