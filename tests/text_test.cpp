// SPDX-License-Identifier: GPL-3.0-or-later
// Text layout: measuring, the four alignments, justified spacing and the
// breaking of wrapped text, read back from the pixels of a small display.
//
// The test font's glyph k is a solid block of colour (k + 1, 100, 0) in the
// sheet's normal row and (k + 1, 200, 0) in its highlighted row, so every
// drawn glyph can be recognised on the display and its position read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gfx/font.h"
#include "gfx/video.h"
#include "tests/support/display.h"

namespace {

const int GLYPH_H = 5;
const int ROW_HEIGHT = 8;
const int SPACE = 5;

class TextTest : public DisplayTest {
 protected:
  void SetUp() override {
    SDL_FillRect(screen, nullptr, 0);
    // Every printable character, width 4 (an advance of 5), except a few
    // that the cases below need wider.
    std::vector<std::pair<char, int>> glyphs;
    for (int c = 33; c < 127; c++) {
      int w = 4;
      if (c == 'N') w = 9;
      if (c == 'O') w = 10;
      if (c == 'W') w = 100;
      glyphs.push_back({(char)c, w});
    }
    make_font(glyphs);
  }

  void make_font(const std::vector<std::pair<char, int>>& glyphs) {
    int sheet_w = 0;
    for (auto& g : glyphs) sheet_w += g.second + 1;
    SDL_PixelFormat* f = screen->format;
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, sheet_w, 2 * ROW_HEIGHT, 32,
                                              f->Rmask, f->Gmask, f->Bmask, 0);
    ASSERT_NE(sheet, nullptr);
    SDL_FillRect(sheet, nullptr, 0);
    int gx = 0;
    for (size_t k = 0; k < glyphs.size(); k++) {
      int w = glyphs[k].second;
      font.glyph_of[(unsigned char)glyphs[k].first] = (int8_t)k;
      chars.push_back(glyphs[k].first);
      int32_t* r = font.glyph_rect[k];
      r[0] = gx, r[1] = 0, r[2] = w, r[3] = GLYPH_H;
      SDL_Rect normal = {(Sint16)gx, 0, (Uint16)w, GLYPH_H};
      SDL_Rect lit = {(Sint16)gx, ROW_HEIGHT, (Uint16)w, GLYPH_H};
      SDL_FillRect(sheet, &normal, SDL_MapRGB(sheet->format, (Uint8)(k + 1), 100, 0));
      SDL_FillRect(sheet, &lit, SDL_MapRGB(sheet->format, (Uint8)(k + 1), 200, 0));
      gx += w + 1;
    }
    font.glyph_count = (int32_t)glyphs.size();
    font.surface = sheet;
    font.image_w = sheet_w;
    font.image_h = 2 * ROW_HEIGHT;
    font.frame_w = (float)sheet_w;
    font.frame_h = (float)font.image_h;
    font.space_width = SPACE;
    font.row_height = ROW_HEIGHT;
    font.highlight = 0;
  }

  // One glyph as found on the display.
  struct Run {
    int x, w;
    char c;
    bool lit;
  };

  // The glyphs drawn on the display row y, left to right.
  std::vector<Run> read_row(int y) {
    std::vector<Run> runs;
    SDL_LockSurface(screen);
    const Uint32* row = (const Uint32*)((const Uint8*)screen->pixels + y * screen->pitch);
    int x = 0;
    while (x < screen->w) {
      Uint8 r, g, b;
      SDL_GetRGB(row[x], screen->format, &r, &g, &b);
      if (r == 0 && g == 0 && b == 0) {
        x++;
        continue;
      }
      int start = x;
      while (x < screen->w && row[x] == row[start]) x++;
      char c = r >= 1 && r <= (int)chars.size() ? chars[r - 1] : '?';
      runs.push_back({start, x - start, c, g == 200});
    }
    SDL_UnlockSurface(screen);
    return runs;
  }

  // The line of text on the glyph band starting at y, as it reads from x0:
  // the gaps wider than the glyphs' one pixel are blanks. Blanks at the end
  // of a line draw nothing and cannot be seen.
  std::string read_line(int y, int x0) {
    std::string s;
    int pen = x0;
    for (const Run& run : read_row(y + GLYPH_H / 2)) {
      int gap = run.x - pen;
      EXPECT_EQ(gap % SPACE, 0) << "glyph at " << run.x << " on row " << y;
      s.append(gap > 0 ? gap / SPACE : 0, ' ');
      s += run.c;
      pen = run.x + run.w + 1;
    }
    return s;
  }

  std::vector<int> glyph_xs(int y) {
    std::vector<int> xs;
    for (const Run& run : read_row(y + GLYPH_H / 2)) xs.push_back(run.x);
    return xs;
  }

  void TearDown() override {
    SDL_FreeSurface(font.surface);
    font.surface = nullptr;
  }

  Font font;
  std::vector<char> chars;  // the character of each glyph
};

TEST_F(TextTest, WidthCountsGlyphsWithTheirGapAndBlanks) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"NO", 9 + 1 + 10 + 1},
      {"", 0},
      {" ", SPACE},
      {"a b", 5 + SPACE + 5},
      {"W  ", 101 + 2 * SPACE},
  };
  for (const Case& c : cases) {
    font.x = 12.75f;
    font.y = 33.5f;
    EXPECT_EQ(font.text_width(c.text), c.width) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(font.last_width, (float)c.width);
    EXPECT_FLOAT_EQ(font.saved_x, 12.75f);
    EXPECT_FLOAT_EQ(font.saved_y, 33.5f);
    EXPECT_FLOAT_EQ(font.x, 12.75f);  // measuring does not move the pen
    EXPECT_FLOAT_EQ(font.y, 33.5f);
  }
}

TEST_F(TextTest, AlignmentsPlaceTheLine) {
  // "W" is 101 wide, "aaaaa" 25 and "aaaaaaaaaa" 50.
  struct Case {
    const char* name;
    const char* text;
    int align, left, right;
    float start;
  } cases[] = {
      {"centre on the display", "W", ALIGN_CENTER, 0, 0, 69},           // (240-101)/2
      {"centre in a span", "aaaaaaaaaa", ALIGN_CENTER, 30, 180, 80},    // (180-50-30)/2+30
      {"centre, right bound only", "aaaaaaaaaa", ALIGN_CENTER, 0, 200, 75},
      {"centre halves toward zero", "aaaaa", ALIGN_CENTER, 10, 30, 8},  // -5/2 = -2, +10
      {"centre left of the display", "W", ALIGN_CENTER, 10, 20, -35},   // -91/2 = -45, +10
      {"right on the display", "W", ALIGN_RIGHT, 0, 0, 139},
      {"right bound", "aaaaaaaaaa", ALIGN_RIGHT, 7, 200, 150},
      {"right, left bound only", "aaaaaaaaaa", ALIGN_RIGHT, 5, 0, -50},
      {"left keeps the pen", "aaaaaaaaaa", ALIGN_LEFT, 100, 200, 17.5f},
      {"unknown code as left", "aaaaaaaaaa", 7, 100, 200, 17.5f},
      {"justify from left", "aaaaaaaaaa", ALIGN_JUSTIFY, 20, 200, 20},
      {"justify, left 0 keeps the pen", "aaaaaaaaaa", ALIGN_JUSTIFY, 0, 200, 17.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_FillRect(screen, nullptr, 0);
    font.x = 17.5f;
    font.y = 40;
    font.print_line(c.text, c.align, c.left, c.right);
    EXPECT_FLOAT_EQ(font.x, c.start);  // the pen ends at the line's start
    EXPECT_FLOAT_EQ(font.y, 40);
    EXPECT_FLOAT_EQ(font.saved_x, c.start);
    EXPECT_FLOAT_EQ(font.last_width, c.text[0] == 'W' ? 101.0f : 5.0f * strlen(c.text));
    std::vector<int> xs = glyph_xs(40);
    std::vector<int> want;
    int n = (int)strlen(c.text);
    for (int i = 0; i < n; i++) {
      int gx = (int)c.start + 5 * i;
      if (gx >= 0) want.push_back(gx);
    }
    if (c.text[0] == 'W') want = {c.start >= 0 ? (int)c.start : 0};
    EXPECT_EQ(xs, want);
  }
}

TEST_F(TextTest, RightAlignedLineEndsAtTheEdge) {
  font.print_line("W", ALIGN_RIGHT, 0, 0);
  std::vector<Run> runs = read_row(2);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].x + runs[0].w + 1, 240);  // glyph and its gap fill the edge
}

TEST_F(TextTest, JustifyPaysOutTheFractionsOfTheExtraSpacing) {
  // 16 glyphs and 4 blanks: 100 wide in a span of 150, so 12.5 extra pixels
  // per blank, paid as 12, 13, 12, 13.
  font.x = 3;
  font.y = 50;
  font.print_line("aaaa aaa aaa aaa aaa", ALIGN_JUSTIFY, 20, 170);
  std::vector<int> want = {20, 25, 30, 35,        //
                           57, 62, 67,            // 40 + 5 + 12
                           90, 95, 100,           // 72 + 5 + 13
                           122, 127, 132,         // 105 + 5 + 12
                           155, 160, 165};        // 137 + 5 + 13
  EXPECT_EQ(glyph_xs(50), want);
  EXPECT_FLOAT_EQ(font.last_width, 150);  // exactly to the span's end
  EXPECT_FLOAT_EQ(font.x, 20);
}

TEST_F(TextTest, JustifyLeavesShortLinesUnstretched) {
  struct Case {
    const char* name;
    const char* text;
    int left, right;
    std::vector<int> xs;
    float width;
  } cases[] = {
      // 90 wide: 144 < 150, printed as it is.
      {"below 1/1.6 of the span", "aaaa aaa aaa aa aa", 20, 170,
       {20, 25, 30, 35, 45, 50, 55, 65, 70, 75, 85, 90, 100, 105}, 90},
      // 100 wide: 160 is not below 160, so the line is stretched by 15 a blank.
      {"exactly 1/1.6 of the span", "aaaa aaa aaa aaa aaa", 10, 170,
       {10, 15, 20, 25, 50, 55, 60, 85, 90, 95, 120, 125, 130, 155, 160, 165}, 160},
      // No right bound: the span ends at the display's edge.
      {"span to the display's edge", "aaaa aaa aaa aaa aaa", 90, 0,
       {90, 95, 100, 105, 127, 132, 137, 160, 165, 170, 192, 197, 202, 225, 230, 235}, 150},
      {"no blanks", "aaaa", 20, 170, {20, 25, 30, 35}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_FillRect(screen, nullptr, 0);
    font.x = 0;
    font.y = 60;
    font.print_line(c.text, ALIGN_JUSTIFY, c.left, c.right);
    EXPECT_EQ(glyph_xs(60), c.xs);
    EXPECT_FLOAT_EQ(font.last_width, c.width);
  }
}

TEST_F(TextTest, GlyphsComeFromTheChosenRow) {
  font.x = 10.9f;
  font.y = 20.5f;  // drawn at whole pixels: (10, 20)
  for (int lit = 0; lit <= 1; lit++) {
    SCOPED_TRACE(lit);
    SDL_FillRect(screen, nullptr, 0);
    font.highlight = lit;
    font.print_line("aN", ALIGN_LEFT, 0, 0);
    std::vector<Run> runs = read_row(22);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].x, 10);
    EXPECT_EQ(runs[0].c, 'a');
    EXPECT_EQ(runs[0].w, 4);
    EXPECT_EQ(runs[1].x, 15);
    EXPECT_EQ(runs[1].c, 'N');
    EXPECT_EQ(runs[1].w, 9);
    EXPECT_EQ(runs[0].lit, lit == 1);
    EXPECT_EQ(runs[1].lit, lit == 1);
    // The glyph is cut GLYPH_H high: nothing above or below its band.
    EXPECT_TRUE(read_row(19).empty());
    EXPECT_TRUE(read_row(20 + GLYPH_H).empty());
    EXPECT_FALSE(read_row(20 + GLYPH_H - 1).empty());
  }
}

TEST_F(TextTest, UnlistedCharactersDrawGlyphZeroAndBlanksDrawNothing) {
  font.glyph_of[(unsigned char)'\t'] = 0;  // as after loading: not listed
  font.glyph_of[(unsigned char)' '] = 5;   // a listed blank is still a blank
  font.print_line("\ta a", ALIGN_LEFT, 0, 0);
  std::vector<Run> runs = read_row(2);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].c, '!');  // glyph 0, the first character of the list
  EXPECT_EQ(runs[0].x, 0);
  EXPECT_EQ(runs[1].x, 5);
  EXPECT_EQ(runs[2].x, 10 + SPACE);
  EXPECT_FLOAT_EQ(font.last_width, 5 + 5 + SPACE + 5);
}

TEST_F(TextTest, HitBoxIsTheAlignedLine) {
  font.y = 100;
  font.print_line("aaaaaaaaaa", ALIGN_CENTER, 30, 180);  // box (80, 100) 50 x 8
  EXPECT_TRUE(font.hit(81, 101));
  EXPECT_TRUE(font.hit(129, 107));
  EXPECT_FALSE(font.hit(80, 104));
  EXPECT_FALSE(font.hit(130, 104));
  EXPECT_FALSE(font.hit(100, 100));
  EXPECT_FALSE(font.hit(100, 108));
}

// print_wrapped: each case lists the lines expected on the glyph bands
// y0, y0 + step, ... as read from the display, starting at the given x.
struct Wrapped {
  const char* name;
  const char* text;
  int align, left, right;
  float pen_x;
  std::vector<std::pair<int, std::string>> lines;  // start x, text
  float last_width;                                // of the last line printed
};

TEST_F(TextTest, WrappedTextBreaksIntoLines) {
  const Wrapped cases[] = {
      {"forced break", "ab  cd", ALIGN_RIGHT, 0, 200, 7,
       {{7, "ab"}, {190, "cd"}}, 10},
      {"five blanks give an empty line", "ab     cd", ALIGN_LEFT, 0, 0, 7,
       {{7, "ab"}, {7, ""}, {7, "cd"}}, 10},
      {"two blanks end the text", "ab  ", ALIGN_LEFT, 0, 0, 7,
       {{7, "ab"}}, 10 + 2 * SPACE},
      {"the last blank that fits", "aaaa aaaa aaaa aaaa aaaa", ALIGN_LEFT, 0, 50, 0,
       {{0, "aaaa aaaa"}, {0, "aaaa aaaa"}, {0, "aaaa"}}, 20},
      {"a line that fills the span exactly", "aaaa aaaa aaaa", ALIGN_LEFT, 0, 45, 0,
       {{0, "aaaa aaaa"}, {0, "aaaa"}}, 20},
      {"help page key list",
       "Keys:  ----------------     ` - minimize game  R - restart level  Q - save&quit  "
       "U - undo move",
       ALIGN_JUSTIFY, 10, 230, 10,
       {{10, "Keys:"},
        {10, "----------------"},
        {10, ""},
        {10, "` - minimize game"},
        {10, "R - restart level"},
        {10, "Q - save&quit"},
        {10, "U - undo move"}},
       65},
      {"a word wider than the span", "ab abcdefgh cd", ALIGN_LEFT, 0, 20, 0,
       {{0, "ab"}, {0, "abcdefgh"}, {0, "cd"}}, 10},
      {"a first word wider than the span", "abcdefgh cd", ALIGN_LEFT, 0, 20, 0,
       {{0, "abcdefgh"}, {0, "cd"}}, 10},
      {"a wide word before a forced break", "abcdefgh  cd", ALIGN_RIGHT, 0, 20, 0,
       {{0, "abcdefgh"}, {10, "cd"}}, 10},
      {"a glyph wider than the span", "W W", ALIGN_LEFT, 0, 50, 0,
       {{0, "W"}, {0, "W"}}, 101},
      {"no room at all", "ab cd", ALIGN_LEFT, 240, 0, 0,
       {{0, "ab"}, {0, "cd"}}, 10},
  };
  signal(SIGALRM, SIG_DFL);
  alarm(10);  // a breaking that never advances would hang here: end the test
  for (const Wrapped& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_FillRect(screen, nullptr, 0);
    const int y0 = 20, step = 11;
    font.x = c.pen_x;
    font.y = (float)y0;
    font.print_wrapped(c.text, step, c.align, c.left, c.right);
    EXPECT_FLOAT_EQ(font.y, (float)(y0 + step * (int)c.lines.size()));
    for (size_t k = 0; k < c.lines.size(); k++) {
      SCOPED_TRACE(k);
      int band = y0 + step * (int)k;
      EXPECT_EQ(read_line(band, c.lines[k].first), c.lines[k].second);
      if (!c.lines[k].second.empty()) {
        std::vector<int> xs = glyph_xs(band);
        ASSERT_FALSE(xs.empty());
        EXPECT_EQ(xs[0], c.lines[k].first);
      }
    }
    // Nothing below the last line.
    for (int y = y0 + step * (int)c.lines.size(); y < screen_height; y++)
      ASSERT_TRUE(read_row(y).empty()) << "row " << y;
    EXPECT_FLOAT_EQ(font.last_width, c.last_width);
  }
  alarm(0);
}

TEST_F(TextTest, WrappedJustifiedLinesReachTheSpansEnd) {
  font.x = 0;
  font.y = 10;
  font.print_wrapped("aaaa aaaa aaaa aaaa aaaa", 11, ALIGN_JUSTIFY, 0, 50);
  // Each full line is 45 wide in a span of 50: its one blank gets 5 more.
  std::vector<int> full = {0, 5, 10, 15, 30, 35, 40, 45};
  EXPECT_EQ(glyph_xs(10), full);
  EXPECT_EQ(glyph_xs(21), full);
  EXPECT_EQ(glyph_xs(32), (std::vector<int>{0, 5, 10, 15}));  // short: unstretched
  EXPECT_FLOAT_EQ(font.y, 43);
}

TEST_F(TextTest, EmptyWrappedTextPrintsNothing) {
  font.x = 5;
  font.y = 6;
  font.last_width = 77;
  font.print_wrapped("", 11, ALIGN_CENTER, 0, 0);
  EXPECT_FLOAT_EQ(font.x, 5);
  EXPECT_FLOAT_EQ(font.y, 6);
  EXPECT_FLOAT_EQ(font.last_width, 77);
  for (int y = 0; y < screen_height; y++) ASSERT_TRUE(read_row(y).empty());
}

}  // namespace
