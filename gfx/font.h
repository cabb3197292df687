// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap fonts: a glyph sheet with metrics, text measuring, printing and hit tests.
#pragma once
#include <cstdint>
#include "gfx/sprite.h"

enum { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_JUSTIFY = 3 };

class Font : public sprite {
 public:
  float saved_x = 0, saved_y = 0, last_width = 0;
  int32_t glyph_count = 0;
  int8_t glyph_of[256] = {};
  int32_t glyph_rect[255][4] = {};
  int32_t row_height = 0, space_width = 0, highlight = 0;

  void load_metrics(const char* dir, const char* name, int space_width, int row_height);
  bool hit(int x, int y);
  int text_width(const char* text);
  void print_line(const char* text, int align, int left, int right);
  void print_wrapped(const char* text, int row_step, int align, int left, int right);
};

// One line of print_wrapped's breaking, for the game and for tools that lay text out
// the same way: the line that starts at `pos` of `text` (length n) within `limit`
// pixels is text[pos, end); `next` is where the following line starts; `forced` when
// two blanks ended it. `advance` gives a character's width (a blank's included).
struct WrappedLine {
  int end, next;
  bool forced;
};
WrappedLine next_wrapped_line(const char* text, int n, int pos, int limit,
                              int (*advance)(const void* context, char c), const void* context);

extern Font verdana12, verdana10, verdana7, bravo80;
