// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap fonts: the metrics reader (its fixed label and gap lengths, and its
// refusal of broken files) and the click test on the last text's box.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

struct Glyph {
  unsigned char code;
  int advance;
  int x, y, w, h;
};

// A metrics file laid out as the game's own: a 13-character label, the
// count, an 18-character gap (holding the count's line break), the
// characters, a 19-character gap, the advances, an 18-character gap and
// the rectangles. `eol` is the line break, "\n" or "\r\n"; a list's last
// separator is the line break's first character, and the gap that follows
// holds the rest of it.
std::string metrics_text(const std::vector<Glyph>& glyphs, const char* eol = "\n") {
  const std::string br = eol, rest = br.substr(1);
  auto padded = [](std::string text, size_t len) {
    text.resize(len, '.');
    return text;
  };
  std::string label = padded("Font metrics", 13 - br.size()) + br;
  std::string gap1 = br + padded("Characters", 18 - 2 * br.size()) + br;
  std::string gap2 = rest + padded("Advances", 19 - rest.size() - br.size()) + br;
  std::string gap3 = rest + padded("Rectangles", 18 - rest.size() - br.size()) + br;
  EXPECT_EQ(label.size(), 13u);
  EXPECT_EQ(gap1.size(), 18u);
  EXPECT_EQ(gap2.size(), 19u);
  EXPECT_EQ(gap3.size(), 18u);

  const size_t n = glyphs.size();
  auto sep = [&](size_t k) { return k + 1 == n ? br[0] : ' '; };
  std::string s = label + std::to_string(n) + gap1;
  for (size_t k = 0; k < n; k++) {
    s += (char)glyphs[k].code;
    s += sep(k);
  }
  s += gap2;
  for (size_t k = 0; k < n; k++) s += std::to_string(glyphs[k].advance) + sep(k);
  s += gap3;
  for (size_t k = 0; k < n; k++) {
    const Glyph& g = glyphs[k];
    s += std::to_string(g.x) + ' ' + std::to_string(g.y) + ' ' + std::to_string(g.w) + ' ' +
         std::to_string(g.h) + sep(k);
  }
  if (br.size() > 1) s += rest;
  return s;
}

const std::vector<Glyph> SAMPLE = {
    {'A', 9, 0, 0, 8, 12},        {'b', 7, 9, 0, 6, 12},
    {' ', 4, 16, 0, 3, 12},       {0xE9, 8, 20, 0, 7, 12},
    {'7', 10, 1234, 56, 9, 12},
};

class FontTest : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(temp.remove()); }

  void write(const char* name, const std::string& bytes) { ASSERT_TRUE(temp.write(name, bytes)); }

  // Loads and returns what the loader wrote to the standard error stream.
  std::string load(Font& font, const char* name, int space, int row) {
    testing::internal::CaptureStderr();
    font.load_metrics(dir.c_str(), name, space, row);
    return testing::internal::GetCapturedStderr();
  }

  void expect_tables(const Font& font, const std::vector<Glyph>& glyphs) {
    EXPECT_EQ(font.glyph_count, (int)glyphs.size());
    for (size_t k = 0; k < glyphs.size(); k++) {
      const Glyph& g = glyphs[k];
      SCOPED_TRACE(k);
      EXPECT_EQ(font.glyph_of[g.code], (int)k);
      EXPECT_EQ(font.glyph_rect[k][0], g.x);
      EXPECT_EQ(font.glyph_rect[k][1], g.y);
      EXPECT_EQ(font.glyph_rect[k][2], g.w);
      EXPECT_EQ(font.glyph_rect[k][3], g.h);
    }
  }

  TempDir temp{"font_test"};
  const std::string dir = temp.dir();
};

TEST_F(FontTest, ReadsTheMetricsFile) {
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    Font font;
    font.highlight = 1;
    write("m.txt", metrics_text(SAMPLE, eol));
    EXPECT_EQ(load(font, "m.txt", 5, 19), "");
    expect_tables(font, SAMPLE);
    EXPECT_EQ(font.space_width, 5);
    EXPECT_EQ(font.row_height, 19);
    EXPECT_EQ(font.highlight, 0);
    int listed = 0;
    for (int c = 0; c < 256; c++) {
      bool in_list = false;
      for (const Glyph& g : SAMPLE) in_list |= g.code == c;
      if (!in_list) {
        EXPECT_EQ(font.glyph_of[c], 0) << "character " << c;
      }
      listed += in_list;
    }
    EXPECT_EQ(listed, 5);
    for (int k = 5; k < 255; k++)
      for (int i = 0; i < 4; i++) ASSERT_EQ(font.glyph_rect[k][i], 0);

    // The same file again gives the same tables.
    EXPECT_EQ(load(font, "m.txt", 5, 19), "");
    expect_tables(font, SAMPLE);
  }
}

TEST_F(FontTest, NumbersMayVaryInWidth) {
  // "%d" skips white space before a number, so wider spacing there is fine.
  std::string s = metrics_text(SAMPLE);
  size_t at = s.find("1234");
  ASSERT_NE(at, std::string::npos);
  s.insert(at, "   ");
  s.insert(13, " \t");
  write("m.txt", s);
  Font font;
  EXPECT_EQ(load(font, "m.txt", 5, 19), "");
  expect_tables(font, SAMPLE);
}

TEST_F(FontTest, ASecondFileKeepsTheCharactersItDoesNotList) {
  write("one.txt", metrics_text(SAMPLE));
  write("two.txt", metrics_text({{'b', 3, 40, 1, 2, 3}, {'Z', 3, 50, 1, 4, 3}}));
  Font font;
  load(font, "one.txt", 5, 19);
  EXPECT_EQ(load(font, "two.txt", 4, 16), "");
  EXPECT_EQ(font.glyph_count, 2);
  EXPECT_EQ(font.glyph_of['b'], 0);
  EXPECT_EQ(font.glyph_of['Z'], 1);
  EXPECT_EQ(font.glyph_of['7'], 4);  // left from the first file
  EXPECT_EQ(font.glyph_of[0xE9], 3);
  EXPECT_EQ(font.glyph_rect[1][0], 50);
  EXPECT_EQ(font.glyph_rect[2][0], 16);  // beyond the new count: untouched
}

TEST_F(FontTest, TakesTheLargestDrawableGlyphCount) {
  std::vector<Glyph> glyphs;
  for (int k = 0; k < 128; k++) glyphs.push_back({(unsigned char)(128 + k), 5, k * 6, 0, 5, 9});
  write("m.txt", metrics_text(glyphs));
  Font font;
  EXPECT_EQ(load(font, "m.txt", 3, 11), "");
  expect_tables(font, glyphs);
  EXPECT_EQ(font.glyph_of[255], 127);

  write("none.txt", metrics_text({}));
  EXPECT_EQ(load(font, "none.txt", 3, 11), "");
  EXPECT_EQ(font.glyph_count, 0);
  EXPECT_EQ(font.glyph_of[255], 127);
}

// A broken file is refused as a missing one is: one message, and the font
// keeps the metrics it had, with the new blank width and row height.
TEST_F(FontTest, RefusesBrokenFiles) {
  const std::string good = metrics_text(SAMPLE);
  std::vector<Glyph> too_many;
  for (int k = 0; k < 129; k++) too_many.push_back({(unsigned char)k, 1, 0, 0, 1, 1});
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    std::string name, bytes;
  };
  std::vector<Case> cases = {
      {"empty file", ""},
      {"129 glyphs", metrics_text(too_many)},
      {"negative count", replaced("5\nC", "-1\nC")},
      {"count not a number", replaced("5\nC", "x\nC")},
      {"count too large for an int", replaced("5\nC", "99999999999\nC")},
      {"negative rectangle x", replaced("1234", "-1234")},
      {"negative rectangle h", good.substr(0, good.size() - 3) + "-12\n"},
      {"advance not a number", replaced("10\n", "x0\n")},
      {"rectangle not a number", replaced("1234", "a234")},
  };
  // Every proper beginning of a good file ends inside one of its items:
  // inside a gap, a list, a number, or just before a character.
  for (size_t len = 0; len < good.size(); len++)
    cases.push_back({"cut after " + std::to_string(len) + " bytes", good.substr(0, len)});

  const std::vector<Glyph> before = {{'q', 1, 1, 2, 3, 4}, {'r', 1, 5, 6, 7, 8}};
  write("before.txt", metrics_text(before));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font font;
    load(font, "before.txt", 5, 19);
    font.highlight = 1;
    Font copy;
    memcpy(copy.glyph_of, font.glyph_of, sizeof font.glyph_of);
    memcpy(copy.glyph_rect, font.glyph_rect, sizeof font.glyph_rect);
    write("bad.txt", c.bytes);
    EXPECT_EQ(load(font, "bad.txt", 4, 16), "Couldn't load bad.txt\n");
    EXPECT_EQ(font.glyph_count, 2);
    EXPECT_EQ(memcmp(copy.glyph_of, font.glyph_of, sizeof font.glyph_of), 0);
    EXPECT_EQ(memcmp(copy.glyph_rect, font.glyph_rect, sizeof font.glyph_rect), 0);
    EXPECT_EQ(font.space_width, 4);
    EXPECT_EQ(font.row_height, 16);
    EXPECT_EQ(font.highlight, 0);
  }
}

// Rectangles that do not lie on the sheet (up to INT_MAX wide, which overflowed
// the text layout) are refused like a broken file; without a sheet they are
// held to the largest sheet there can be.
TEST_F(FontTest, RectanglesMustLieOnTheSheet) {
  struct Case { const char* what; Glyph glyph; int sheet_w, sheet_h; bool taken; } cases[] = {
      {"ends at the right edge", {'A', 1, 60, 0, 4, 32}, 64, 32, true},
      {"one past the right edge", {'A', 1, 60, 0, 5, 32}, 64, 32, false},
      {"one past the bottom edge", {'A', 1, 0, 1, 4, 32}, 64, 32, false},
      {"starts past the sheet", {'A', 1, 65, 0, 0, 0}, 64, 32, false},
      {"width 2147483647", {'A', 1, 0, 0, 2147483647, 10}, 64, 32, false},
      {"x 2147483647", {'A', 1, 2147483647, 0, 1, 10}, 64, 32, false},
      {"no sheet: 16383 wide", {'A', 1, 0, 0, 16383, 16383}, 0, 0, true},
      {"no sheet: 16384 wide", {'A', 1, 0, 0, 16384, 1}, 0, 0, false},
      {"no sheet: 16384 high", {'A', 1, 0, 0, 1, 16384}, 0, 0, false},
      {"no sheet: width 2147483647", {'A', 1, 0, 0, 2147483647, 1}, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Font font;
    if (c.sheet_w) {
      font.surface = SDL_CreateRGBSurface(SDL_SWSURFACE, c.sheet_w, c.sheet_h, 8, 0, 0, 0, 0);
      font.image_w = c.sheet_w, font.image_h = c.sheet_h;
    }
    write("m.txt", metrics_text({{'b', 1, 0, 0, 1, 1}, c.glyph}));
    EXPECT_EQ(load(font, "m.txt", 5, 19), c.taken ? "" : "Couldn't load m.txt\n");
    EXPECT_EQ(font.glyph_count, c.taken ? 2 : 0);
  }
}

TEST_F(FontTest, TheFixtureWithARectangle2147483647WideIsRefused) {
  write("verdana12.txt",
        read_file_text(QUINDLE_SOURCE_DIR "/tests/fixtures/hardening/verdana12-rect-width-2147483647.txt"));
  Font font;
  font.surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 1024, 228, 8, 0, 0, 0, 0);
  font.image_w = 1024, font.image_h = 228;
  EXPECT_EQ(load(font, "verdana12.txt", 10, 38), "Couldn't load verdana12.txt\n");
  EXPECT_EQ(font.glyph_count, 0);
}

// A named pipe would block start-up: it is not opened.
TEST_F(FontTest, AFileThatIsNoRegularFileIsNotRead) {
  ASSERT_EQ(mkfifo((dir + "pipe.txt").c_str(), 0600), 0);
  Font font;
  EXPECT_EQ(load(font, "pipe.txt", 5, 0), "Couldn't load pipe.txt\n");
}

TEST_F(FontTest, AMissingFileLeavesAFreshFontEmpty) {
  Font font;
  font.highlight = 1;
  EXPECT_EQ(load(font, "absent.txt", 5, 0), "Couldn't load absent.txt\n");
  EXPECT_EQ(font.glyph_count, 0);
  for (int c = 0; c < 256; c++) ASSERT_EQ(font.glyph_of[c], 0);
  EXPECT_EQ(font.glyph_rect[0][2], 0);
  EXPECT_EQ(font.space_width, 5);
  EXPECT_EQ(font.row_height, 0);
  EXPECT_EQ(font.highlight, 0);

  // A path beyond 255 characters cannot be opened either.
  std::string long_name(300, 'x');
  std::string err = load(font, long_name.c_str(), 5, 0);
  EXPECT_NE(err.find("Couldn't load " + long_name + "\n"), std::string::npos);
}

TEST(FontHit, InsideTheBoxOnly) {
  Font font;
  font.x = 10;
  font.y = 20;
  font.last_width = 30.5f;
  font.row_height = 19;
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {
      {11, 21, true},  {40, 38, true},  {25, 30, true},
      {10, 30, false},  // left edge
      {41, 30, false},  // beyond the right edge, 40.5
      {25, 20, false},  // top edge
      {25, 39, false},  // bottom edge
      {9, 30, false},   {25, 19, false}, {25, 40, false}, {-5, -5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(font.hit(c.x, c.y), c.inside) << c.x << "," << c.y;

  font.last_width = 30;
  EXPECT_FALSE(font.hit(40, 30));  // exactly on the right edge
  EXPECT_TRUE(font.hit(39, 30));

  font.row_height = 0;  // as bravo80: never hit
  for (int y = 15; y < 25; y++) EXPECT_FALSE(font.hit(20, y));
}

}  // namespace
