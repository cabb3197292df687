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

void Font::print_wrapped(const char* text, int row_step, int align, int left, int right) {
  int limit = right != 0 ? right - left : screen_width - left;
  int n = (int)strlen(text);
  if (n == 0) return;
  float step = (float)row_step;
  std::string line;

  int pos = 0;
  while (pos < n) {
    int sum = 0, i = pos, a = align;
    while (i < n) {
      char c = text[i];
      if (c == ' ' && text[i + 1] == ' ') {
        a = ALIGN_LEFT;  // two blanks: a forced break
        i += 2;
        break;
      }
      sum += c == ' ' ? space_width : rect_of(*this, c)[2] + 1;
      if (sum > limit) break;
      i++;
    }

    int end = n;
    if (i != n) {
      end = i;
      while (end > 0 && text[end] != ' ') end--;
    }

    if (i != n && (end < pos || text[end] != ' ')) {
      // No blank to break at: the word from pos is wider than the span. It
      // gets a line of its own; a pair of blanks right after it still
      // forces the break, as it would after a word that fits.
      int word_end = i;
      while (word_end < n && text[word_end] != ' ') word_end++;
      line.assign(text + pos, word_end - pos);
      if (word_end < n && text[word_end + 1] == ' ') {
        a = ALIGN_LEFT;
        pos = word_end + 2;
      } else {
        pos = word_end + 1;
      }
      print_line(line.c_str(), a, left, right);
      y += step;
      continue;
    }

    if (end > pos)
      line.assign(text + pos, end - pos);
    else
      line.clear();
    print_line(line.c_str(), a, left, right);
    pos = i == n ? n + 1 : end + 1;
    y += step;
  }
}
