// SPDX-License-Identifier: GPL-3.0-or-later
// Text layout with a bitmap font: measuring, printing one aligned line, and
// breaking a text into lines that fit a span (two blanks force a break).
#include <cstring>
#include <string>
#include "gfx/font.h"
#include "gfx/video.h"

namespace {

// The loader keeps glyph numbers within 0..127; a stray negative one falls
// back to glyph 0 rather than reading before the table.
const int32_t* rect_of(const Font& f, char c) {
  int k = f.glyph_of[(unsigned char)c];
  return f.glyph_rect[k < 0 ? 0 : k];
}

}  // namespace

int Font::text_width(const char* text) {
  saved_x = x;
  saved_y = y;
  float w = 0.0f;
  for (const char* p = text; *p; p++) {
    if (*p == ' ') {
      w += (float)space_width;
    } else {
      w += (float)rect_of(*this, *p)[2];
      w += 1.0f;
    }
  }
  last_width = w;
  return (int)w;
}

void Font::print_line(const char* text, int align, int left, int right) {
  float extra = 0.0f, carry = 0.0f;
  if (align == ALIGN_CENTER) {
    int w = text_width(text);
    if (left == 0 && right == 0)
      x = (float)((screen_width - w) / 2);
    else
      x = (float)((right - w - left) / 2 + left);
  } else if (align == ALIGN_RIGHT) {
    int w = text_width(text);
    x = (float)(left == 0 && right == 0 ? screen_width - w : right - w);
  } else if (align == ALIGN_JUSTIFY) {
    if (left != 0) x = (float)left;
    int w = text_width(text);
    int avail = right != 0 ? right - left : screen_width - left;
    int blanks = 0;
    for (const char* p = text; *p; p++) blanks += *p == ' ';
    if (blanks > 0) extra = (float)(avail - w) / (float)blanks;
    // A short line (below 1/1.6 of the span) is left unstretched.
    if ((double)w * 1.6 < (double)avail) extra = 0.0f;
  }
  saved_x = x;
  saved_y = y;

  for (const char* p = text; *p; p++) {
    if (*p == ' ') {
      // Whole pixels of the extra spacing now, its fractions paid out later.
      int whole = (int)extra;
      carry += extra - (float)whole;
      x += (float)((int)carry + whole + space_width);
      if (carry >= 1.0f) carry -= 1.0f;
    } else {
      const int32_t* r = rect_of(*this, *p);
      BlitPart(r[0], r[1] + highlight * row_height, r[2], r[3]);
      x = ((float)r[2] + x) + 1.0f;
    }
  }
  last_width = x - saved_x;
  x = saved_x;
  y = saved_y;
}

WrappedLine next_wrapped_line(const char* text, int n, int pos, int limit,
                              int (*advance)(const void* context, char c), const void* context) {
  WrappedLine line = {pos, 0, false};
  int sum = 0, i = pos;
  while (i < n) {
    char c = text[i];
    if (c == ' ' && text[i + 1] == ' ') {
      line.forced = true;  // two blanks: a forced break
      i += 2;
      break;
    }
    sum += advance(context, c);
    if (sum > limit) break;
    i++;
  }

  int end = n;
  if (i != n) {
    end = i;
    while (end > 0 && text[end] != ' ') end--;
  }

  if (i != n && (end < pos || text[end] != ' ')) {
    // No blank to break at: the word from pos is wider than the span. It gets
    // a line of its own; a pair of blanks right after it still forces the
    // break, as it would after a word that fits.
    int word_end = i;
    while (word_end < n && text[word_end] != ' ') word_end++;
    line.end = word_end;
    line.forced = word_end < n && text[word_end + 1] == ' ';
    line.next = line.forced ? word_end + 2 : word_end + 1;
    return line;
  }
  if (end > pos) line.end = end;
  line.next = i == n ? n + 1 : end + 1;
  return line;
}

static int font_advance(const void* font, char c) {
  const Font& f = *(const Font*)font;
  return c == ' ' ? f.space_width : rect_of(f, c)[2] + 1;
}

void Font::print_wrapped(const char* text, int row_step, int align, int left, int right) {
  int limit = right != 0 ? right - left : screen_width - left;
  int n = (int)strlen(text);
  if (n == 0) return;
  float step = (float)row_step;
  std::string line;
  for (int pos = 0; pos < n;) {
    WrappedLine l = next_wrapped_line(text, n, pos, limit, font_advance, this);
    line.assign(text + pos, l.end - pos);
    print_line(line.c_str(), l.forced ? ALIGN_LEFT : align, left, right);
    y += step;
    pos = l.next;
  }
}
