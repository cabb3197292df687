// SPDX-License-Identifier: GPL-3.0-or-later
// Sprites on a small display of SDL's dummy driver, at 16 and 32 bits, with
// BMP pictures and archives written by the test.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/archive.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

// Exercises sprite loading and drawing against one small display, by comparing the pixels left on
// the global screen with the colours expected. SetUp opens the display, empties graphics_archive
// and writes the loose pictures. A test then loads a sprite, draws it and checks the screen
// through expect_drawn or untouched. Because graphics_archive is shared state, filling it switches
// later loads from loose files to archive members until it is zeroed again. Refused loads and
// reported draws are checked by their text on stderr.
const int W = 32, H = 24;

// The true-colour test pictures: every pixel tells where it lies.
SDL_Color true_colour(int x, int y) { return {(Uint8)(x * 30 + 10), (Uint8)(y * 40 + 10), 100, 0}; }
// The palette picture: 4 x 3 with these indexes; index 2 is the top-left one.
const Uint8 pal_index[3][4] = {{2, 0, 1, 2}, {3, 2, 0, 1}, {1, 3, 2, 0}};
// Index 2 is red and fills the top-left pixel, so a colour key taken from that pixel makes the red
// ones transparent.
const SDL_Color palette[4] = {{0, 0, 255, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}};
const SDL_Color background = {0, 128, 0, 0};

// Returns the stored pixel value without turning it back into components. The pitch counts bytes,
// so the offset is worked out on a byte pointer. A pixel that is not two bytes is read as four,
// which suits the two depths the suite runs at.
Uint32 raw(SDL_Surface* s, int x, int y) {
  Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
  return s->format->BytesPerPixel == 2 ? *(Uint16*)p : *(Uint32*)p;
}

// Expected colours go through the display's own format before they are compared, because 16 bits
// drop the low bits of each component. The 30 and 40 steps of true_colour are wide enough to stay
// distinct after that loss.
Uint32 mapped(SDL_Color c) { return SDL_MapRGB(screen->format, c.r, c.g, c.b); }

// Keep w at 9 or less and h at 7 or less: beyond that true_colour wraps round in its Uint8
// components and pixels no longer tell where they lie.
void save_true_bmp(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xff0000, 0xff00, 0xff, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      SDL_Color c = true_colour(x, y);
      Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * 3;
      Uint32 v = SDL_MapRGB(s->format, c.r, c.g, c.b);
      // Three separate bytes, since storing a whole Uint32 would run into the next pixel. Pixel
      // (1, 2) is 40, 90, 100, so v is 0x285A64 and the bytes are 64, 5A, 28.
      p[0] = v & 0xff, p[1] = (v >> 8) & 0xff, p[2] = (v >> 16) & 0xff;
    }
  SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

// Saved from an 8-bit surface so that the file keeps its palette; a true-colour file could not
// show the colour key at work.
void save_palette_bmp(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 3, 8, 0, 0, 0, 0);
  SDL_SetColors(s, (SDL_Color*)palette, 0, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) ((Uint8*)s->pixels)[y * s->pitch + x] = pal_index[y][x];
  SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

// The parameter is the display's bits per pixel. Each test gets a fresh folder, display and set of
// pictures, so a test may delete or replace files freely.
class Sprites : public testing::TestWithParam<int> {
 protected:
  TempDir temp{"quindle-sprite"};
  // Must stay below temp: members are initialised in the order they are declared, and this one
  // reads temp. File names are appended to it directly.
  const std::string dir = temp.dir();
  void SetUp() override {
    // Has to come before SDL_Init, which picks the video driver from the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    screen = SDL_SetVideoMode(W, H, GetParam(), SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr);
    // Stops the test if SDL gave another depth, as the run would then not cover the format it is
    // named after.
    ASSERT_EQ(screen->format->BitsPerPixel, GetParam());
    screen_width = W, screen_height = H;
    // A count of zero makes Load read loose files, which most tests rely on.
    memset(&graphics_archive, 0, sizeof graphics_archive);
    save_true_bmp(dir + "true.bmp", 6, 4);
    save_true_bmp(dir + "sheet.bmp", 8, 6);
    save_palette_bmp(dir + "pal.bmp");
    clear();
  }
  void TearDown() override {
    // SDL_Quit frees the display surface, so the global pointer is cleared right after it and
    // cannot be used stale.
    SDL_Quit();
    screen = nullptr;
    memset(&graphics_archive, 0, sizeof graphics_archive);
  }
  void clear() { SDL_FillRect(screen, nullptr, mapped(background)); }
  bool untouched() {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (raw(screen, x, y) != mapped(background)) return false;
    return true;
  }
  // The screen shows the picture's rectangle (sx, sy, w, h) at (dx, dy) and
  // the background everywhere else.
  void expect_drawn(int sx, int sy, int w, int h, int dx, int dy) {
    // Counts wrong pixels so that a picture drawn in the wrong place reports five of them, not
    // hundreds.
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool inside = x >= dx && x < dx + w && y >= dy && y < dy + h;
        // Maps a display pixel back to its picture pixel. For the part at (1, 2) drawn at (2, 1),
        // display pixel (3, 1) must show picture pixel (3 - 2 + 1, 1 - 1 + 2) = (2, 2).
        Uint32 want = inside ? mapped(true_colour(x - dx + sx, y - dy + sy)) : mapped(background);
        if (raw(screen, x, y) != want && wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " picture" : " background");
      }
  }
  // Index lines are name, offset and size in bytes, closed by an "end 0 0" line. Both files are
  // written before the archive is opened.
  void make_archive(const std::string& index, const std::string& data) {
    write_file_text(dir + "gfx.def", index);
    write_file_text(dir + "gfx.pak", data);
    open_archive(graphics_archive, dir.c_str(), "gfx.pak", "gfx.def");
  }
};

TEST_P(Sprites, LoadTakesTheWholePictureInTheDisplayFormat) {
  sprite s;
  // Set before loading, to show that Load leaves the position alone.
  s.x = 3.5f, s.y = 7;
  EXPECT_EQ(s.Load(dir.c_str(), "true.bmp", 0), 0);
  ASSERT_NE(s.surface, nullptr);
  EXPECT_EQ(s.surface->format->BitsPerPixel, screen->format->BitsPerPixel);
  EXPECT_EQ(s.surface->format->Rmask, screen->format->Rmask);
  EXPECT_EQ(s.image_w, 6);
  EXPECT_EQ(s.image_h, 4);
  EXPECT_EQ(s.frame_w, 6.0f);
  EXPECT_EQ(s.frame_h, 4.0f);
  EXPECT_EQ(s.x, 3.5f);
  EXPECT_EQ(s.y, 7.0f);
  // A frame size chosen by the caller must not survive the next load: 2 becomes 4, the full width
  // of the new picture.
  s.frame_w = 2;
  EXPECT_EQ(s.Load(dir.c_str(), "pal.bmp", 0), 0) << "a second load replaces the picture";
  EXPECT_EQ(s.image_w, 4);
  EXPECT_EQ(s.frame_w, 4.0f);
  EXPECT_EQ(s.frame_h, 3.0f);
}

TEST_P(Sprites, PositionsAreTruncatedTowardZero) {
  // Negative values tell truncation from rounding down: -0.5 gives 0, not -1, and -1.7 gives -1,
  // not -2. The last case hangs over the right and bottom edges by one pixel each.
  struct Case { float x, y; int dx, dy; } cases[] = {
      {10.9f, -0.5f, 10, 0}, {-1.7f, 2.2f, -1, 2}, {0.99f, 0.99f, 0, 0}, {27.5f, 21.01f, 27, 21}};
  sprite s;
  ASSERT_EQ(s.Load(dir.c_str(), "true.bmp", 0), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    clear();
    s.x = c.x, s.y = c.y;
    s.Blit();
    // Drawn at (dx, dy), clipped by the display's edges.
    int sx = c.dx < 0 ? -c.dx : 0;
    // At x = -1.7 the picture starts at column -1, so its first column is lost and columns 1 to 5
    // appear from display column 0. Only x is corrected this way; a case with a negative dy would
    // need the same for rows.
    expect_drawn(sx, 0, 6 - sx, 4, c.dx + sx, c.dy);
  }
}

// Frames are numbered left to right, then down. On the 8 x 6 sheet 2 x 3 frames lie four to a row,
// so frame 5 is column 1 of row 1, at (2, 3); 4 x 2 frames lie two to a row, so frame 4 starts row
// 2, at (0, 4).
TEST_P(Sprites, ChooseBlitTakesFramesRowByRow) {
  struct Case { float fw, fh; int number, sx, sy, w, h; } cases[] = {
      {2, 3, 0, 0, 0, 2, 3}, {2, 3, 3, 6, 0, 2, 3}, {2, 3, 5, 2, 3, 2, 3},
      {2, 3, 7, 6, 3, 2, 3},
      {2.5f, 1.5f, 5, 5, 1, 2, 1},  // 3 frames a row; left 2 x 2.5, top 1 x 1.5, truncated
      {4, 2, 4, 0, 4, 4, 2}, {8, 6, 0, 0, 0, 8, 6}};
  sprite s;
  ASSERT_EQ(s.Load(dir.c_str(), "sheet.bmp", 0), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh << " frame " << c.number);
    clear();
    s.frame_w = c.fw, s.frame_h = c.fh;
    s.x = 5.6f, s.y = 3.2f;
    s.ChooseBlit(c.number);
    expect_drawn(c.sx, c.sy, c.w, c.h, 5, 3);
  }
}

// The sheet holds eight 2 x 3 frames, numbers 0 to 7; frame 8 would start at y = 6, just below the
// picture. Such numbers draw nothing and print nothing, unlike drawing with no picture loaded,
// which is reported.
TEST_P(Sprites, FramesThatDoNotExistDrawNothingSilently) {
  struct Case { float fw, fh; int number; } cases[] = {
      {2, 3, -1},  // negative number
      {9, 3, 0},   // a frame wider than the picture: no frame fits a row
      {0, 3, 0},   // no frame size
      {-2, 3, 1},
      {8, 6, 1},   // one frame only: frame 1 lies below the picture
      {2, 3, 8}};  // past the last row
  sprite s;
  ASSERT_EQ(s.Load(dir.c_str(), "sheet.bmp", 0), 0);
  for (const Case& c : cases) {
    clear();
    s.frame_w = c.fw, s.frame_h = c.fh;
    testing::internal::CaptureStderr();
    s.ChooseBlit(c.number);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.fw << " " << c.number;
    EXPECT_TRUE(untouched()) << c.fw << " " << c.number;
  }
}

// The last two arguments are a width and a height, not a second corner: (1, 2, 3, 1) covers
// columns 1 to 3 of row 2.
TEST_P(Sprites, BlitPartTakesALeftTopWidthHeightRectangle) {
  sprite s;
  ASSERT_EQ(s.Load(dir.c_str(), "sheet.bmp", 0), 0);
  s.x = 2.9f, s.y = 1;
  s.BlitPart(1, 2, 3, 1);
  expect_drawn(1, 2, 3, 1, 2, 1);
  clear();
  // Only 2 x 2 pixels remain from (6, 4) in the 8 x 6 sheet, so the 5 x 5 request shrinks to that.
  s.BlitPart(6, 4, 5, 5);  // SDL clips at the picture's edges
  expect_drawn(6, 4, 2, 2, 2, 1);
}

TEST_P(Sprites, AlphaIsTakenModulo256) {
  // 300 - 256 leaves 44, and -1 wraps to 255. The alpha flag is expected for each value, fully
  // opaque 255 included.
  struct Case { int value; Uint8 alpha; } cases[] = {
      {256, 0}, {255, 255}, {0, 0}, {300, 44}, {-1, 255}, {128, 128}};
  sprite s;
  ASSERT_EQ(s.Load(dir.c_str(), "true.bmp", 0), 0);
  for (const Case& c : cases) {
    s.Alpha(c.value);
    EXPECT_TRUE(s.surface->flags & SDL_SRCALPHA) << c.value;
    EXPECT_EQ(s.surface->format->alpha, c.alpha) << c.value;
  }
  // 511 wraps to 255, which is opaque, so the drawn pixels can be compared exactly with the
  // picture's colours.
  s.Alpha(256 + 255);
  s.Blit();
  expect_drawn(0, 0, 6, 4, 0, 0);
}

TEST_P(Sprites, OnlyAPalettePictureGetsAColourKey) {
  for (int key = 0; key < 2; ++key) {
    SCOPED_TRACE(key);
    // Needed in the second round, where the keyed pixels are left undrawn and would otherwise
    // still show the red of the first.
    clear();
    sprite s;
    ASSERT_EQ(s.Load(dir.c_str(), "pal.bmp", key), 0);
    s.x = 1, s.y = 1;
    s.Blit();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        Uint8 i = pal_index[y][x];
        // With the key on, the four pixels of index 2 show the background: (0, 0), (3, 0), (1, 1)
        // and (2, 2).
        SDL_Color want = key == 1 && i == 2 ? background : palette[i];
        EXPECT_EQ(raw(screen, x + 1, y + 1), mapped(want)) << x << "," << y;
      }
  }
  clear();
  sprite t;
  ASSERT_EQ(t.Load(dir.c_str(), "true.bmp", 1), 0);
  EXPECT_FALSE(t.surface->flags & SDL_SRCCOLORKEY);
  t.Blit();
  expect_drawn(0, 0, 6, 4, 0, 0);
}

TEST_P(Sprites, AFailedLoadKeepsTheEarlierPicture) {
  sprite s;
  ASSERT_EQ(s.Load(dir.c_str(), "true.bmp", 0), 0);
  SDL_Surface* before = s.surface;
  // Begins with the BMP signature but holds no usable header, so it fails later than the missing
  // file does.
  write_file_text(dir + "bad.bmp", "BM not a picture");
  for (const char* name : {"missing.bmp", "bad.bmp"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.Load(dir.c_str(), name, 0), -1);
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // reason after the colon open.
    EXPECT_EQ(err.rfind(std::string("Couldn't load ") + name + ": ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');
    // Comparing pointers shows that the surface itself was kept, not replaced by an equal one.
    EXPECT_EQ(s.surface, before);
    EXPECT_EQ(s.image_w, 6);
    EXPECT_EQ(s.frame_h, 4.0f);
  }
  s.Blit();
  expect_drawn(0, 0, 6, 4, 0, 0);
}

// The message names the file as the caller gave it, without the long folder, and a sprite that had
// no picture still has none.
TEST_P(Sprites, ATooLongPathIsNotLoaded) {
  sprite s;
  std::string long_dir = dir + std::string(250, 'd') + "/";
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.Load(long_dir.c_str(), "true.bmp", 0), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Couldn't load true.bmp: "), std::string::npos) << err;
  EXPECT_EQ(s.surface, nullptr);
}

TEST_P(Sprites, DrawingWithoutAPictureOnlyReports) {
  sprite s;
  // Lambdas without captures convert to plain function pointers, so each call sits beside its
  // exact message. The ChooseBlit case sets a frame size and picture width first, as a frame that
  // fits no row would be dropped silently. The sprite is shared, so those values carry over to the
  // later cases.
  struct Case { void (*draw)(sprite&); const char* message; } cases[] = {
      {[](sprite& t) { t.Blit(); }, "Blit error: sprite::Blit()\n"},
      {[](sprite& t) { t.frame_w = t.frame_h = 1; t.image_w = 4; t.ChooseBlit(0); },
       "Blit error: sprite::ChooseBlit(int number)\n"},
      {[](sprite& t) { t.BlitPart(0, 0, 2, 2); },
       "Blit error: sprite::BlitPart(int x, int y, int x1, int y1)\n"},
      {[](sprite& t) { t.Alpha(5); }, "Alpha error: sprite::Alpha(int value)"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    c.draw(s);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_TRUE(untouched());
  }
}

TEST_P(Sprites, ArchiveMembersAreDecodedFromMemory) {
  std::string pal = read_file_text(dir + "pal.bmp"), sheet = read_file_text(dir + "true.bmp");
  // With the loose files gone, a successful load can only come from the archive. Their bytes have
  // to be read beforehand.
  remove((dir + "true.bmp").c_str());
  remove((dir + "pal.bmp").c_str());
  // Offsets count from the start of the data file: pal.bmp follows the 7 bytes of "padding", and
  // true.bmp starts at 7 plus the size of pal.bmp.
  std::string index = "pal.bmp 7 " + std::to_string(pal.size()) + "\ntrue.bmp " +
                      std::to_string(7 + pal.size()) + " " + std::to_string(sheet.size()) +
                      "\nend 0 0\n";
  make_archive(index, "padding" + pal + sheet);
  // The closing "end" line is not counted as a member.
  ASSERT_EQ(graphics_archive.count, 2);
  sprite s;
  EXPECT_EQ(s.Load(dir.c_str(), "true.bmp", 0), 0);
  s.Blit();
  expect_drawn(0, 0, 6, 4, 0, 0);
  sprite p;
  EXPECT_EQ(p.Load(dir.c_str(), "pal.bmp", 1), 0);
  EXPECT_EQ(p.image_w, 4);
  EXPECT_TRUE(p.surface->flags & SDL_SRCCOLORKEY);
}

TEST_P(Sprites, ArchiveMembersThatCannotBeHadAreNotLoaded) {
  std::string sheet = read_file_text(dir + "true.bmp");
  std::string size = std::to_string(sheet.size());
  // In turn: a name not in the index, a size one byte beyond the data, an offset that pushes the
  // end 4 bytes beyond it, and data cut to 100 bytes.
  struct Case { const char* name; std::string index, data; } cases[] = {
      {"other.bmp", "true.bmp 0 " + size + "\nend 0 0\n", sheet},  // not the last member
      {"true.bmp", "true.bmp 0 " + std::to_string(sheet.size() + 1) + "\nend 0 0\n", sheet},
      {"true.bmp", "true.bmp 4 " + size + "\nend 0 0\n", sheet},
      {"true.bmp", "x.bmp 0 1\ntrue.bmp 1 " + size + "\nend 0 0\n", sheet.substr(0, 100)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    make_archive(c.index, c.data);
    sprite s;
    // pal.bmp does exist in the folder, so this fails only because an archive in use is not backed
    // up by loose files.
    ASSERT_EQ(s.Load(dir.c_str(), "pal.bmp", 0), -1) << "archive in use, loose file ignored";
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.Load(dir.c_str(), c.name, 0), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind(std::string("Couldn't load ") + c.name + ": ", 0), 0u) << err;
    EXPECT_EQ(s.surface, nullptr);
  }
  make_archive("true.bmp 0 " + size + "\nend 0 0\n", sheet);
  // Removed after opening, so the member is still listed but its bytes cannot be read. The loose
  // true.bmp is still there and must not be used instead.
  remove((dir + "gfx.pak").c_str());
  sprite s;
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.Load(dir.c_str(), "true.bmp", 0), -1) << "no data file";
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Couldn't load true.bmp: "),
            std::string::npos);
}

TEST_P(Sprites, AnEmptyIndexMeansLooseFiles) {
  make_archive("end 0 0\n", "");
  ASSERT_EQ(graphics_archive.count, 0);
  sprite s;
  EXPECT_EQ(s.Load(dir.c_str(), "true.bmp", 0), 0);
  s.Blit();
  expect_drawn(0, 0, 6, 4, 0, 0);
}

// A BMP written field by field: a 40-byte header, `colours` palette entries (of
// which the header may claim `claimed`), then `pixels` as they stand.
std::string bmp(int32_t w, int32_t h, int bits, uint32_t compression, int colours,
                const std::string& pixels, uint32_t claimed = UINT32_MAX) {
  std::string b;
  // Appends the low n bytes of v, lowest first, as BMP stores its numbers. A height of -2 goes in
  // as FE FF FF FF.
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; i++) b += (char)(v >> (8 * i));
  };
  // Where the pixels start, counted from the palette entries really written: two colours give 62.
  // A false `claimed` does not move it.
  uint32_t offset = 14 + 40 + 4 * colours;
  b += "BM", put(offset + pixels.size(), 4), put(0, 4), put(offset, 4);
  put(40, 4), put((uint32_t)w, 4), put((uint32_t)h, 4), put(1, 2), put(bits, 2);
  put(compression, 4), put(pixels.size(), 4), put(2835, 4), put(2835, 4);
  // UINT32_MAX stands for "claim the true number", so that value itself cannot be claimed.
  put(claimed == UINT32_MAX ? colours : claimed, 4), put(0, 4);
  for (int i = 0; i < colours; i++) put(0x00FF8040u * (i + 1), 4);
  return b + pixels;
}

// `what` labels the trace, and `reason` is the exact text expected after the picture's name in the
// error message.
struct BadPicture {
  const char* what;
  std::string bytes;
  const char* reason;
};

// Each kind of header that gave SDL_image's surfaces SDL could not use (an 8-bit
// surface without a palette, a height of -2147483648) or that makes it allocate
// what the file cannot fill, and pictures of other kinds or beyond any display.
std::vector<BadPicture> bad_pictures() {
  std::string fixture =
      read_file_text(QUINDLE_SOURCE_DIR "/tests/fixtures/hardening/bmp-bitcount-32776.bmp");
  // Two full rows of a picture 4 wide at 8 bits. Rows are padded to multiples of four bytes, so
  // these need no padding.
  std::string row8(4, '\1'), rows8 = row8 + row8;
  const char* size = "picture too large";
  const char* bits = "BMP bit count not 1, 4, 8, 16, 24 or 32";
  // Most size cases carry complete pixel data, so that only the size can be at fault; 16385 wide
  // pads to 16388 bytes. Where a case breaks more than one rule, the reason fixes the order of the
  // checks: 8192 x 8193 has no pixels at all, yet must be refused for its size. Strings with zero
  // bytes inside are given an explicit length, as they would otherwise end at the first one.
  std::vector<BadPicture> cases = {
      {"the fixture: bit count 32776", fixture, bits},
      {"height -2147483648", bmp(4, INT32_MIN, 8, 0, 2, rows8), size},
      {"width 0", bmp(0, 2, 8, 0, 2, rows8), "picture has no size"},
      {"width -4", bmp(-4, 2, 8, 0, 2, rows8), "picture has no size"},
      {"height 0", bmp(4, 0, 8, 0, 2, ""), "picture has no size"},
      {"width 16385", bmp(16385, 1, 8, 0, 2, std::string(16388, '\0')), size},
      // inside 8192 x 8192 pixels, but SDL 1.2 makes no surface 16384 wide
      {"width 16384", bmp(16384, 1, 8, 0, 2, std::string(16384, '\0')), size},
      {"height 16384", bmp(1, 16384, 8, 0, 2, std::string(4 * 16384, '\0')), size},
      {"8192 x 8193", bmp(8192, 8193, 1, 0, 2, ""), size},
      {"pixels cut short", bmp(4, 2, 8, 0, 2, row8), "BMP pixels cut short"},
      {"palette of 257 for 8 bits", bmp(4, 2, 8, 0, 2, rows8, 257), "BMP palette larger than its bit count"},
      {"palette of 3 for 1 bit", bmp(4, 2, 1, 0, 2, rows8, 3), "BMP palette larger than its bit count"},
      {"RLE8 at 24 bits", bmp(4, 2, 24, 1, 0, std::string(24, '\0')),
       "BMP compression not one its bit count allows"},
      {"compression 4", bmp(4, 2, 8, 4, 2, rows8), "BMP compression not one its bit count allows"},
      {"header cut short", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0", 16), "BMP header cut short"},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a JPEG or BMP picture"},
      {"a JPEG of 20000 x 10", std::string("\xFF\xD8\xFF\xC0\0\x11\x08\0\x0A\x4E\x20\x03", 12), size},
      {"a JPEG without a frame", std::string("\xFF\xD8\xFF\xDA\0\x08", 6), "JPEG without a frame header"},
  };
  // The whole 16-bit field must be judged: 264 is 0x0108 and 32776 is 0x8008, so their low byte
  // alone would pass for 8 bits.
  for (int b : {0, 2, 3, 7, 9, 12, 15, 31, 33, 64, 129, 255, 256, 264, 32776, 65535})
    cases.push_back({"bit count", bmp(4, 2, b, 0, 2, std::string(64, '\0')), bits});
  return cases;
}

// Refused as a failed load, loose or from the archive: the message names the
// picture and the reason, and the earlier picture stays.
TEST_P(Sprites, PicturesSdlCannotUseAreRefusedAndTheEarlierOneKept) {
  // One sprite for each way of loading. Both get their good picture while the archive is still
  // empty.
  sprite loose, member;
  ASSERT_EQ(loose.Load(dir.c_str(), "true.bmp", 0), 0);
  ASSERT_EQ(member.Load(dir.c_str(), "true.bmp", 0), 0);
  for (const BadPicture& c : bad_pictures()) {
    SCOPED_TRACE(c.what);
    write_file_text(dir + "ja.bmp", c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loose.Load(dir.c_str(), "ja.bmp", 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Couldn't load ja.bmp: ") + c.reason + "\n");
    // The same bytes as a member. From here the archive is in use, so the loose ja.bmp plays no
    // part in the second load.
    make_archive("ja.bmp 0 " + std::to_string(c.bytes.size()) + "\nend 0 0\n", c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(member.Load(dir.c_str(), "ja.bmp", 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Couldn't load ja.bmp: ") + c.reason + "\n");
    // Back to loose files, or the next round's loose load would look in this archive.
    memset(&graphics_archive, 0, sizeof graphics_archive);
  }
  for (sprite* s : {&loose, &member}) {
    // Without this the second sprite could pass on the pixels the first one drew.
    clear();
    EXPECT_EQ(s->image_w, 6);
    s->Blit();
    expect_drawn(0, 0, 6, 4, 0, 0);
  }
}

// The checks refuse no picture SDL can use: 1-, 4- and 8-bit ones with their
// palettes, rows stored top to bottom.
TEST_P(Sprites, SmallPalettesAndTopDownRowsAreTaken) {
  // The accepted side of the limits: 16383 passes where 16384 is refused. Rows are padded here
  // too, so 5 pixels of 1 bit take four bytes. A height of -2 marks rows stored from the top and
  // must come out as image_h 2.
  struct Case { const char* what; std::string bytes; int w, h; } cases[] = {
      {"1 bit", bmp(5, 2, 1, 0, 2, std::string("\xA8\0\0\0\x50\0\0\0", 8)), 5, 2},
      {"4 bits", bmp(3, 2, 4, 0, 16, std::string("\x12\x30\0\0\x45\x60\0\0", 8)), 3, 2},
      {"8 bits, 3 colours, top down", bmp(4, -2, 8, 0, 3, std::string("\0\1\2\1\2\1\0\0", 8)), 4, 2},
      {"16383 wide, the widest", bmp(16383, 1, 8, 0, 2, std::string(16384, '\0')), 16383, 1},
      {"16383 high, the highest", bmp(1, 16383, 8, 0, 2, std::string(4 * 16383, '\0')), 1, 16383},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file_text(dir + "p.bmp", c.bytes);
    sprite s;
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.Load(dir.c_str(), "p.bmp", 1), 0);
    // A picture that is taken prints nothing, not even a warning.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.image_w, c.w);
    EXPECT_EQ(s.image_h, c.h);
  }
}

// A named pipe would block the loader for ever, a folder read as nothing.
TEST_P(Sprites, LooseFilesThatAreNoRegularFilesAreRefused) {
  // Asserted, because without the pipe or the folder the loads below would fail for another
  // reason.
  ASSERT_EQ(mkfifo((dir + "pipe.bmp").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir + "folder.bmp").c_str(), 0700), 0);
  sprite s;
  for (const char* name : {"pipe.bmp", "folder.bmp"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.Load(dir.c_str(), name, 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Couldn't load ") + name + ": not a regular file\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Sprites, testing::Values(16, 32),
                         [](const testing::TestParamInfo<int>& i) {
                           // Names the runs by depth, as in
                           // Depths/Sprites.AlphaIsTakenModulo256/16bpp. GoogleTest takes only
                           // letters, digits and underscores here.
                           return std::to_string(i.param) + "bpp";
                         });

}  // namespace
