// SPDX-License-Identifier: GPL-3.0-or-later
// Font sheets. Each glyph's rectangle spans its whole advance and the common
// line box, so every glyph of a line shares the top edge the game draws at.
// The highlighted picture of a glyph lies exactly one row_height lower.
#include "tools/mediagen/fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/font.h"
#include "screens/front_layout.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/style.h"
#include "tools/mediagen/text.h"
#include "tools/mediagen/texts.h"

static FontSheet sheets[FONT_COUNT];

const FontSheet& font_sheet(GameFont f) { return sheets[f]; }

// A character's width as the game measures it: blanks their space width, other
// characters their glyph's width and a one-pixel gap.
static int sheet_advance(const void* sheet, char c) {
  const FontSheet& s = *(const FontSheet*)sheet;
  if (c == ' ') return s.space_width;
  size_t k = s.chars.find(c);
  if (k == std::string::npos) k = 0;  // the game draws glyph 0 for the unlisted
  return s.rect[k * 4 + 2] + 1;
}

int game_text_width(GameFont f, const char* text) {
  int w = 0;
  for (const char* c = text; *c; c++) w += sheet_advance(&sheets[f], *c);
  return w;
}

// How many lines the game's own breaking makes of `text` in `span` pixels.
int game_wrapped_lines(GameFont f, const char* text, int span) {
  int n = int(strlen(text)), lines = 0;
  for (int pos = 0; pos < n; lines++)
    pos = next_wrapped_line(text, n, pos, span, sheet_advance, &sheets[f]).next;
  return lines;
}

static std::string padded(const std::string& s, size_t n) {
  std::string o = s.substr(0, n);
  while (o.size() + 1 < n) o += ' ';
  if (o.size() < n) o += '\n';
  return o;
}

std::string metrics_text(const FontSheet& f) {
  int n = int(f.chars.size());
  std::string t = padded("Quindle font", 13);
  t += std::to_string(n);
  // The gaps are skipped by count: 18 characters after the count (its line
  // break included), 19 after the characters, 18 after the advances.
  t += "\n" + padded("characters:", 17);
  for (char c : f.chars) {
    t += c;
    t += ' ';
  }
  t += "\n" + padded("advances:", 18);
  for (int a : f.advances) t += std::to_string(a) + " ";
  t += "\n" + padded("rectangles:", 17);
  for (int k = 0; k < n; k++)
    for (int i = 0; i < 4; i++)
      t += std::to_string(f.rect[size_t(k) * 4 + i]) + (i == 3 ? "\n" : " ");
  return t;
}

namespace {
struct Look {
  Face face;
  int row_base, space_base;
  int max_px_base;  // largest pixel size at scale 1
  bool big;         // the banner digits: outlined, gradient, one row
  // The button font: every glyph's ink starts at its rectangle's left edge
  // and keeps two scales of room right of its shadow, and a row of room
  // above, so a label printed flush with a screen edge (Save&Quit, Sound On
  // end exactly at the right edge) stands clear of it on its tab; the letters
  // stand as far apart as the face's own bearings would set them.
  bool roomy;
};
const Look looks[FONT_COUNT] = {
    {FACE_BOLD, 19, 5, 13, false, false},
    {FACE_BOLD_NARROW, 16, 4, 11, false, true},
    {FACE_SANS, 11, 3, 9, false, false},
    {FACE_BOLD, 0, 5, 80, true, false},
};
const char* const sheet_names[FONT_COUNT] = {"verdana12.bmp", "verdana10.bmp", "verdana7.bmp",
                                             "bravo80.bmp"};
const char* const metrics_names[FONT_COUNT] = {"verdana12.txt", "verdana10.txt", "verdana7.txt",
                                               "bravo80.txt"};

// '?' first: the game prints glyph 0 for any character the list lacks.
std::string glyph_list(bool big) {
  // The banner font shows only the level number: digits, and glyph 0 (what
  // any other character prints as) a question mark.
  if (big) return "?0123456789-";
  std::string s = "?";
  for (int c = 33; c < 127; c++)
    if (c != '?') s += char(c);
  return s + ' ';
}

struct Ink {
  int top = 0, bottom = 0;  // above and below the baseline, over all glyphs
};
Ink ink_of(Face face, int px, const std::string& chars) {
  Ink ink;
  for (unsigned char c : chars) {
    GlyphImage g = render_glyph(face, px, c);
    if (g.mask.h == 0) continue;
    ink.top = std::max(ink.top, g.top);
    ink.bottom = std::max(ink.bottom, g.mask.h - g.top);
  }
  return ink;
}
// The options screen's labels end at least 3 x scale before "<" (72 x scale
// after them) and before the third row's value.
bool options_labels_fit(const Profile& p) {
  OptionsLayout o = options_layout(p.h, p.scale);
  int room = 3 * p.scale, X = o.left, volume = o.volume_x - o.left;
  const char* third_label = p.tall() ? "FullScreen:" : "Fade effects";
  return game_text_width(FONT_VERDANA10, "Music Vol:") + room <= volume &&
         game_text_width(FONT_VERDANA10, "Sfx Vol:") + room <= volume &&
         X + game_text_width(FONT_VERDANA10, third_label) + room <= o.third_value_x;
}
}  // namespace

bool write_fonts(const Profile& p, const std::string& dir) {
  const int s = p.scale;
  bool ok = true;
  for (int f = 0; f < FONT_COUNT; f++) {
    const Look& look = looks[f];
    FontSheet& sh = sheets[f];
    sh.sheet_name = sheet_names[f];
    sh.metrics_name = metrics_names[f];
    sh.row_height = look.row_base * s;
    sh.space_width = look.space_base * s;
    sh.chars = glyph_list(look.big);
    // Effects around the ink: a drop shadow (and the highlight's glow) for the
    // small fonts, a thick outline for the banner digits.
    int shadow = look.big ? 3 * s : std::max(1, s);
    int outline = look.big ? 3 * s : 0;
    int top_room = look.big ? outline : look.roomy ? s : 0;
    int bottom_room = look.big ? outline + shadow : shadow;
    // The largest size whose line box fits the row.
    int px = look.max_px_base * s;
    Ink ink = ink_of(look.face, px, sh.chars);
    while (!look.big && px > 6 && ink.top + ink.bottom + top_room + bottom_room > sh.row_height) {
      px--;
      ink = ink_of(look.face, px, sh.chars);
    }
    sh.box_h = ink.top + ink.bottom + top_room + bottom_room;
    sh.ink_top = top_room;
    int baseline = top_room + ink.top;
    int band_h = look.big ? sh.box_h + 2 * s : 2 * sh.row_height;
    int gap = look.big ? outline + 2 : 2 * s + 2;
    const int max_w = 1024;
    std::vector<GlyphImage> glyphs;
    std::vector<int> ink_x;
    int x = gap, band = 0;
    // The slash of the questions' "YES / NO" row is printed centred on the
    // screen while YES and NO stand at fixed places; its rectangle is widened
    // on one side so that its ink lands midway between the two words.
    int slash_room = 0;  // blank columns left (< 0) or right (> 0) of the ink
    // Place the glyphs in bands; remember each glyph's ink.
    auto place = [&]() {
      glyphs.clear();
      ink_x.clear();
      sh.advances.clear();
      sh.rect.clear();
      x = gap;
      band = 0;
      for (unsigned char c : sh.chars) {
        GlyphImage g = render_glyph(look.face, px, c);
        int advance = c == ' ' ? sh.space_width : g.advance;
        int shift = (look.roomy ? -g.left : std::max(0, -g.left)) + (look.big ? outline : 0);
        if (c == '/' && slash_room > 0) shift += slash_room;
        int ink_w = shift + g.left + g.mask.w + (look.big ? outline : 0);
        // Restart and Undo start one scale from the left edge: their capitals
        // (which no other text of the button font has) take two scales more room.
        if (look.roomy && (c == 'R' || c == 'U')) {
          shift += 2 * s;
          ink_w += 2 * s;
        }
        int w = std::max(look.roomy ? 1 : advance - 1, ink_w + (look.roomy ? shadow + 2 * s : 0));
        if (c == '/' && slash_room < 0) w = ink_w - slash_room;
        // The close button's X ends at the screen's right edge; no text of
        // the small font has a capital X.
        if (f == FONT_VERDANA7 && c == 'X') w = std::max(w, ink_w + shadow + s);
        if (c == ' ') w = std::max(1, sh.space_width - 1);
        w = std::max(w, 1);
        if (x + w + gap > max_w) {
          x = gap;
          band++;
        }
        int y = band * band_h + (look.big ? s : 0);
        sh.rect.insert(sh.rect.end(), {x, y, w, sh.box_h});
        sh.advances.push_back(w + 1);
        ink_x.push_back(x + shift + g.left);
        glyphs.push_back(g);
        x += w + gap;
      }
    };
    // The help pages must end above their footer at 180 x scale (lines of
    // 12 x scale from 4 x scale on a span of 150 x scale, or from 40 x scale
    // on 230 x scale when 600 high). Where the face runs too wide for that,
    // the small font takes the next smaller size.
    // The options' labels must stop short of the columns printed after
    // them ("<" at 72 x scale, the third row's value at its own x).
    for (;;) {
      place();
      if (f == FONT_VERDANA7 && px > 7 * s) {
        HelpLayout h = help_layout(p.h, s);
        int span = h.right - h.left, most = p.tall() ? 11 : 14;
        if (game_wrapped_lines(GameFont(f), help_page1, span) > most ||
            game_wrapped_lines(GameFont(f), help_page2, span) > most) {
          px--;
          continue;
        }
      }
      if (f == FONT_VERDANA10 && px > 6 * s && !options_labels_fit(p)) {
        px--;
        continue;
      }
      break;
    }
    if (f == FONT_VERDANA12) {
      int yes_end = p.yes_x() + game_text_width(GameFont(f), "YES");
      int want = (yes_end + p.no_x()) / 2;  // the middle of the gap
      int k = int(sh.chars.find('/'));
      int w = sh.rect[k * 4 + 2], ink = ink_x[k] - sh.rect[k * 4];
      int ink_w = glyphs[k].mask.w;
      // Where the ink's middle lands with the rectangle centred on the screen.
      int now = (p.w - (w + 1)) / 2 + ink + ink_w / 2;
      int move = want - now;
      if (std::abs(move) >= std::max(2, s)) {
        // Widening the rectangle by 2d on one side moves the ink by d.
        slash_room = move > 0 ? 2 * move : -(w - ink - ink_w) + 2 * move;
        if (slash_room < 0) slash_room = std::min(slash_room, -1);
        place();
      }
    }
    int sheet_w = band == 0 ? x : max_w;
    int sheet_h = (band + 1) * band_h;
    // Coverage of the ink, one row per band (the highlight copies it lower).
    Mask fill(sheet_w, sheet_h);
    for (size_t k = 0; k < glyphs.size(); k++) {
      const GlyphImage& g = glyphs[k];
      int gx = ink_x[k], gy = sh.rect[k * 4 + 1] + baseline - g.top;
      for (int j = 0; j < g.mask.h; j++)
        for (int i = 0; i < g.mask.w; i++)
          if (gx + i >= 0 && gx + i < sheet_w && gy + j >= 0 && gy + j < sheet_h)
            fill.at(gx + i, gy + j) = std::max(fill.at(gx + i, gy + j), g.mask.get(i, j));
    }
    Canvas pic(sheet_w, sheet_h, style::plate());
    Mask alpha(sheet_w, sheet_h);
    if (look.big) {
      Rgb backdrop = rgb(30, 18, 60);
      Canvas big(sheet_w, sheet_h, backdrop);
      Mask out = blur(dilate(fill, outline), 1);
      Mask drop = blur(shifted(out, shadow / 2, shadow), s);
      paint(big, drop, 0, 0, rgb(6, 2, 16), 0.8f);
      paint(big, out, 0, 0, rgb(40, 14, 64));
      // A warm vertical ramp per band with a bright upper half.
      for (int y = 0; y < sheet_h; y++) {
        float t = float((y % band_h) - baseline + ink.top) / float(std::max(1, ink.top));
        t = std::min(1.0f, std::max(0.0f, t));
        Rgb col = t < 0.5f ? mix(rgb(255, 246, 190), rgb(255, 214, 90), t * 2)
                           : mix(rgb(255, 190, 60), rgb(240, 110, 40), (t - 0.5f) * 2);
        for (int xx = 0; xx < sheet_w; xx++) blend(big, xx, y, col, fill.at(xx, y));
      }
      pic = big;
      for (size_t i = 0; i < alpha.a.size(); i++)
        alpha.a[i] = std::max({fill.a[i], out.a[i], drop.a[i] * 0.8f}) > 0.2f ? 1.0f : 0.0f;
    } else {
      Mask drop = blur(shifted(fill, shadow, shadow), s > 1 ? 1 : 0);
      Mask glow = blur(dilate(fill, s), s);
      for (int y = 0; y < sheet_h; y++) {
        bool lit = (y % band_h) >= sh.row_height;
        for (int xx = 0; xx < sheet_w; xx++) {
          // The highlighted row reads the ink of the normal row above it.
          int sy = lit ? y - sh.row_height : y;
          float F = fill.get(xx, sy), D = drop.get(xx, sy) * 0.9f, G = glow.get(xx, sy);
          Rgb col = style::plate();
          float a;
          if (lit) {
            col = mix(col, style::orange(), std::min(1.0f, G * 1.1f));
            col = mix(col, mix(rgb(255, 240, 170), style::gold(), 0.5f), F);
            a = std::max(F, G * 0.9f);
          } else {
            col = mix(col, style::shadow(), D);
            col = mix(col, style::text(), F);
            a = std::max(F, D);
          }
          pic.at(xx, y) = col;
          alpha.at(xx, y) = a > 0.18f ? 1.0f : 0.0f;
        }
      }
    }
    alpha.at(0, 0) = 0.0f;
    ok = save_palette_bmp(pic, alpha, dir + sh.sheet_name) && ok;
    std::string text = metrics_text(sh);
    FILE* out = fopen((dir + sh.metrics_name).c_str(), "wb");
    if (!out) {
      fprintf(stderr, "Couldn't write %s\n", sh.metrics_name);
      ok = false;
      continue;
    }
    fwrite(text.data(), 1, text.size(), out);
    fclose(out);
  }
  return ok;
}
