// SPDX-License-Identifier: GPL-3.0-or-later
// Text rendering of the media generator with FreeType and the DejaVu fonts:
// coverage masks of single glyphs and of whole lines.
#pragma once
#include <string>

#include "tools/mediagen/canvas.h"

// FACE_BOLD_NARROW is the bold face drawn 85 % as wide, for labels that must
// fit tight columns at small sizes.
enum Face { FACE_SANS = 0, FACE_BOLD = 1, FACE_BOLD_NARROW = 2, FACE_COUNT };

bool text_init();  // loads the DejaVu faces; false (with a message) when missing
void text_done();

struct GlyphImage {
  Mask mask;       // the glyph's coverage, mask.w x mask.h
  int left = 0;    // from the pen to the mask's left edge
  int top = 0;     // from the baseline up to the mask's top edge
  int advance = 0; // whole pixels the pen moves on
};
GlyphImage render_glyph(Face face, int px, unsigned char c);

// Ascender and descender of the face at this pixel size (both positive).
void face_extents(Face face, int px, int* ascent, int* descent);

// A line of text: advance widths rounded per glyph, with kerning left out (the
// game's own bitmap fonts have none either).
int line_width(Face face, int px, const std::string& text);
// The line's coverage; the baseline lies at *baseline from the mask's top.
Mask line_mask(Face face, int px, const std::string& text, int* baseline);
