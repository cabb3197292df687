// SPDX-License-Identifier: GPL-3.0-or-later
// FreeType text for the generated pictures and font sheets. Glyphs are hinted,
// which keeps the small help text crisp at scale 1.
#include "tools/mediagen/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

// Turns characters into coverage masks through one FreeType library and a table of open faces,
// which the functions here share. text_init has to succeed first, as measuring and drawing use the
// table's faces directly. Each of those calls sets the pixel size on the shared face again, so
// sizes can be mixed freely.
static FT_Library library = nullptr;
static FT_Face faces[FACE_COUNT] = {};
// Indexed by Face, so the order must follow that enum.
static const char* const face_files[FACE_COUNT] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

bool text_init() {
  if (FT_Init_FreeType(&library)) {
    fprintf(stderr, "Couldn't start FreeType\n");
    return false;
  }
  for (int i = 0; i < FACE_COUNT; i++)
    if (FT_New_Face(library, face_files[i], 0, &faces[i])) {
      fprintf(stderr, "Couldn't load %s (Debian package fonts-dejavu-core)\n", face_files[i]);
      return false;
    }
  return true;
}

// Faces go before the library that owns them; nulling the pointers lets this run twice or after a
// text_init that failed halfway.
void text_done() {
  for (auto& f : faces)
    if (f) {
      FT_Done_Face(f);
      f = nullptr;
    }
  if (library) FT_Done_FreeType(library);
  library = nullptr;
}

static FT_Face sized(Face face, int px) {
  FT_Face f = faces[face];
  // A width of 0 means the same as the height; narrow at 12 px gives 1020 / 100 = 10.
  FT_Set_Pixel_Sizes(f, face == FACE_BOLD_NARROW ? FT_UInt(px * 85 / 100) : 0, FT_UInt(px));
  return f;
}

GlyphImage render_glyph(Face face, int px, unsigned char c) {
  GlyphImage g;
  FT_Face f = sized(face, px);
  // A character that fails to load yields an empty mask and advance 0, so a line simply goes on
  // without it.
  if (FT_Load_Char(f, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) return g;
  FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  g.mask = Mask(int(bm.width), int(bm.rows));
  for (unsigned y = 0; y < bm.rows; y++)
    for (unsigned x = 0; x < bm.width; x++)
      g.mask.at(int(x), int(y)) = float(bm.buffer[y * bm.pitch + x]) / 255.0f;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // Advances come in 1/64 pixel; adding 32 rounds to nearest, so 480 (7.5 pixels) becomes 8.
  g.advance = int((slot->advance.x + 32) >> 6);
  return g;
}

void face_extents(Face face, int px, int* ascent, int* descent) {
  FT_Face f = sized(face, px);
  *ascent = int((f->size->metrics.ascender + 63) >> 6);
  *descent = int((-f->size->metrics.descender + 63) >> 6);
}

int line_width(Face face, int px, const std::string& text) {
  int w = 0;
  for (unsigned char c : text) w += render_glyph(face, px, c).advance;
  return w;
}

Mask line_mask(Face face, int px, const std::string& text, int* baseline) {
  int asc, desc;
  face_extents(face, px, &asc, &desc);
  // A little room on both sides for glyphs that overhang their advance.
  int pad = px / 4 + 1;
  Mask m(line_width(face, px, text) + 2 * pad, asc + desc);
  int pen = pad;
  for (unsigned char c : text) {
    GlyphImage g = render_glyph(face, px, c);
    for (int y = 0; y < g.mask.h; y++)
      for (int x = 0; x < g.mask.w; x++) {
        int tx = pen + g.left + x, ty = asc - g.top + y;
        // Clips ink beyond the padding; where neighbours overlap, the stronger coverage stays.
        if (tx >= 0 && ty >= 0 && tx < m.w && ty < m.h)
          m.at(tx, ty) = std::max(m.at(tx, ty), g.mask.get(x, y));
      }
    pen += g.advance;
  }
  *baseline = asc;
  return m;
}
