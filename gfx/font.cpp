// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap fonts: reading the metrics file beside a glyph sheet, and the click
// test on the box of the last printed text.
#include "gfx/font.h"

#include <cstdio>
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Glyph numbers are signed bytes, so no more than 128 glyphs can be drawn.
const int MAX_GLYPHS = 128;

bool skip_chars(FILE* f, int n) {
  for (int i = 0; i < n; i++)
    if (getc(f) == EOF) return false;
  return true;
}

// One decimal integer as "%d" reads it; one an int cannot hold is refused.
bool read_int(FILE* f, int& out) { return scan_int(f, &out) == SCAN_OK; }

// Without a sheet the rectangles are held to the largest picture a sheet may be.
const int MAX_SHEET_SIDE = 16383;

// The metrics as read, committed to the font only when the whole file was good.
struct Metrics {
  int count;
  int code[MAX_GLYPHS];
  int32_t rect[MAX_GLYPHS][4];
};

// Reads the whole file; rectangles must lie on a sheet of sheet_w × sheet_h.
bool read_metrics(FILE* f, Metrics& m, int sheet_w, int sheet_h) {
  if (!skip_chars(f, 13) || !read_int(f, m.count)) return false;
  if (m.count < 0 || m.count > MAX_GLYPHS) return false;
  if (!skip_chars(f, 18)) return false;
  for (int k = 0; k < m.count; k++) {
    m.code[k] = getc(f);
    if (m.code[k] == EOF || !skip_chars(f, 1)) return false;
  }
  if (!skip_chars(f, 19)) return false;
  for (int k = 0; k < m.count; k++) {
    int advance;  // the layout advances by the rectangle's width instead
    if (!read_int(f, advance) || !skip_chars(f, 1)) return false;
  }
  if (!skip_chars(f, 18)) return false;
  for (int k = 0; k < m.count; k++)
    for (int i = 0; i < 4; i++) {
      int v;
      if (!read_int(f, v) || v < 0 || !skip_chars(f, 1)) return false;
      m.rect[k][i] = v;
    }
  // Each rectangle on the sheet: x + w and y + h computed without overflow.
  for (int k = 0; k < m.count; k++) {
    const int32_t* r = m.rect[k];
    if (r[0] > sheet_w || r[2] > sheet_w - r[0] || r[1] > sheet_h || r[3] > sheet_h - r[1])
      return false;
  }
  return true;
}

}  // namespace

void Font::load_metrics(const char* dir, const char* name, int space_width, int row_height) {
  this->space_width = space_width;
  this->row_height = row_height;
  highlight = 0;

  char path[256];
  FILE* f = join_path(path, dir, name) ? open_regular(path) : nullptr;
  if (!f) {
    fprintf(stderr, "Couldn't load %s\n", name);
    return;
  }
  Metrics m;
  bool ok = surface ? read_metrics(f, m, image_w, image_h)
                     : read_metrics(f, m, MAX_SHEET_SIDE, MAX_SHEET_SIDE);
  fclose(f);
  if (!ok) {
    // A broken file counts as a missing one: the earlier metrics stay.
    fprintf(stderr, "Couldn't load %s\n", name);
    return;
  }
  glyph_count = m.count;
  for (int k = 0; k < m.count; k++) {
    glyph_of[m.code[k]] = (int8_t)k;
    for (int i = 0; i < 4; i++) glyph_rect[k][i] = m.rect[k][i];
  }
}

bool Font::hit(int px, int py) {
  float fx = (float)px, fy = (float)py;
  if (!(x < fx)) return false;
  if (!(fx < x + last_width)) return false;
  if (!(y < fy)) return false;
  if (!(fy < y + (float)row_height)) return false;
  return true;
}
