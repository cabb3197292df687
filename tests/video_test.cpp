// SPDX-License-Identifier: GPL-3.0-or-later
// The display and its layers on SDL's dummy video driver, and the pixel writer.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "gfx/video.h"
#include "tests/support/sdl_library.h"

namespace {

TEST(VideoChoices, DepthFromTheDisplay) {
  struct Case { int reported, depth; bool message; } cases[] = {
      {8, 16, true}, {4, 16, true}, {1, 16, true}, {0, 16, true},
      {15, 15, false}, {16, 16, false}, {24, 24, false}, {32, 32, false}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(video_depth(c.reported), c.depth) << c.reported;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message ? "forced 16 bpp mode\n" : "")
        << c.reported;
  }
}

TEST(VideoChoices, OnlyASquareDisplayTakenOverFullScreenMakesTheModeSquare) {
  struct Case { int w, h, cur_w, cur_h; bool full; int height; } cases[] = {
      {240, 320, 240, 240, true, 240},     // square display, full screen
      {240, 320, 320, 240, true, 320},     // landscape display: the request stays
      {240, 320, 240, 320, true, 320},
      {480, 640, 1920, 1080, true, 640},
      {240, 320, 0, 0, true, 320},         // unknown size (dummy driver): not square
      {800, 600, 600, 600, true, 800},
      // A window on a square desktop keeps the size asked for.
      {480, 640, 1200, 1200, false, 640},
      {240, 320, 240, 240, false, 320},
      {800, 600, 600, 600, false, 600}};
  for (const Case& c : cases)
    EXPECT_EQ(video_mode_height(c.w, c.h, c.cur_w, c.cur_h, c.full), c.height)
        << c.cur_w << "x" << c.cur_h << (c.full ? " full screen" : " window");
}

TEST(VideoChoices, FirstModeIsFullScreenOnlyWhenAsked) {
  EXPECT_EQ(first_mode_flags(0) & SDL_FULLSCREEN, 0u);
  EXPECT_EQ(first_mode_flags(1) & SDL_FULLSCREEN, (Uint32)SDL_FULLSCREEN);
  EXPECT_EQ(first_mode_flags(2) & SDL_FULLSCREEN, 0u) << "only the value 1 means full screen";
}

// Surfaces made by the test, of a given depth, for the pixel writer.
SDL_Surface* make_surface(int bpp, int w = 4, int h = 3) {
  Uint32 r = 0, g = 0, b = 0;
  if (bpp == 16) r = 0xf800, g = 0x07e0, b = 0x001f;
  if (bpp >= 24) r = 0xff0000, g = 0x00ff00, b = 0x0000ff;
  return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bpp, r, g, b, 0);
}

Uint8* at(SDL_Surface* s, int x, int y) {
  return (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
}

TEST(PutPixel, StoresTheValueAtEveryDepth) {
  struct Case { int bpp; Uint32 value; Uint8 bytes[4]; } cases[] = {
      {8, 0x12345678, {0x78}},
      {16, 0x12345678, {0x78, 0x56}},  // low 16 bits, in memory order of a Uint16
      {24, 0x00010203, {3, 2, 1}},     // low, middle, high byte at ascending addresses
      {24, 0xff010203, {3, 2, 1}},
      {32, 0x11223344, {0x44, 0x33, 0x22, 0x11}}};
  for (const Case& c : cases) {
    SDL_Surface* s = make_surface(c.bpp);
    ASSERT_NE(s, nullptr);
    memset(s->pixels, 0xee, s->pitch * s->h);
    put_pixel(2, 1, c.value, s);
    int n = s->format->BytesPerPixel;
    ASSERT_EQ(n, c.bpp / 8);
    if (c.bpp == 16) {
      EXPECT_EQ(*(Uint16*)at(s, 2, 1), 0x5678);
    } else if (c.bpp == 32) {
      EXPECT_EQ(*(Uint32*)at(s, 2, 1), c.value);
    } else {
      for (int i = 0; i < n; ++i) EXPECT_EQ(at(s, 2, 1)[i], c.bytes[i]) << c.bpp << " byte " << i;
    }
    // the neighbours are untouched
    EXPECT_EQ(at(s, 1, 1)[n - 1], 0xee) << c.bpp;
    EXPECT_EQ(at(s, 3, 1)[0], 0xee) << c.bpp;
    SDL_FreeSurface(s);
  }
}

TEST(PutPixel, OutsideTheSurfaceChangesNothing) {
  for (int bpp : {8, 16, 24, 32}) {
    SDL_Surface* s = make_surface(bpp, 4, 3);
    std::string before((char*)s->pixels, s->pitch * s->h);
    int points[][2] = {{4, 0}, {0, 3}, {-1, 0}, {0, -1}, {4, 3}, {-1, -1}, {1000, 1}};
    for (auto& p : points) put_pixel(p[0], p[1], 0xffffffff, s);
    EXPECT_EQ(std::string((char*)s->pixels, s->pitch * s->h), before) << bpp;
    put_pixel(3, 2, 0xffffffff, s);  // the last pixel is inside
    EXPECT_NE(std::string((char*)s->pixels, s->pitch * s->h), before) << bpp;
    SDL_FreeSurface(s);
  }
}

TEST(Locking, OnlySurfacesThatNeedItAreLocked) {
  SDL_Surface* plain = make_surface(32);
  lock_surface(plain);
  EXPECT_EQ(plain->locked, 0) << "a plain software surface needs no lock";
  unlock_surface(plain);
  EXPECT_EQ(plain->locked, 0);

  // A run-length encoded surface must be locked for direct access. The
  // library over SDL 2 encodes it out of sight and says nothing in its flags
  // (the game never asks for the encoding).
  SDL_Surface* rle = make_surface(32);
  SDL_SetColorKey(rle, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
  SDL_Surface* target = make_surface(32);
  SDL_BlitSurface(rle, nullptr, target, nullptr);  // encodes it
  if (over_sdl2() && !(rle->flags & SDL_RLEACCEL)) {
    SDL_FreeSurface(plain);
    SDL_FreeSurface(rle);
    SDL_FreeSurface(target);
    return;
  }
  ASSERT_TRUE(rle->flags & SDL_RLEACCEL);
  lock_surface(rle);
  EXPECT_EQ(rle->locked, 1);
  put_pixel(0, 0, 0x00ff00, rle);
  unlock_surface(rle);
  EXPECT_EQ(rle->locked, 0);
  SDL_FreeSurface(plain);
  SDL_FreeSurface(rle);
  SDL_FreeSurface(target);
}

// open_video on the dummy driver, once for the whole suite as in the game.
class Display : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    display_bpp = dummy_display_bpp();
    testing::internal::CaptureStderr();
    open_video("Quindle", 240, 320, 0);
    open_messages = new std::string(testing::internal::GetCapturedStderr());
  }
  static void TearDownTestSuite() {
    SDL_FreeSurface(screen);
    free_screen2();
    SDL_Quit();
    delete open_messages;
  }
  static std::string* open_messages;
  // The dummy display's depth: 8 bits on the classic library (the mode is then
  // forced to 16), 32 on the one over SDL 2, which keeps it.
  static int display_bpp;
  static int mode_bpp() { return display_bpp <= 8 ? 16 : display_bpp; }

  // Fills a surface with a pattern that tells every pixel's origin: the value
  // stores x in the low byte and y in the next.
  static void fill_pattern(SDL_Surface* s, Uint32 tag) {
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) put_pixel(x, y, tag | (x & 0xff) | ((y & 0x7f) << 8), s);
  }
  static Uint32 pixel(SDL_Surface* s, int x, int y) {
    Uint8* p = at(s, x, y);
    switch (s->format->BytesPerPixel) {
      case 2: return *(Uint16*)p;
      case 4: return *(Uint32*)p;
      default: return p[0];
    }
  }
  static void clear(SDL_Surface* s) { SDL_FillRect(s, nullptr, 0); }
};
std::string* Display::open_messages = nullptr;
int Display::display_bpp = 0;

TEST_F(Display, DummyDriverGetsTheRequestedModeAtSixteenBits) {
  ASSERT_NE(screen, nullptr);
  // The classic dummy driver reports an 8-bit display: the mode is forced to
  // 16 bits, with the message.
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(display_bpp == 8 || (over_sdl2() && display_bpp == 32)) << display_bpp;
  EXPECT_EQ(open_messages->find("forced 16 bpp mode\n") != std::string::npos, display_bpp <= 8)
      << *open_messages;
  EXPECT_EQ(screen->format->BitsPerPixel, mode_bpp());
  EXPECT_EQ(screen_width, 240);
  EXPECT_EQ(screen_height, 320) << "0 x 0 reported size is no square display";
  EXPECT_EQ(screen->w, 240);
  EXPECT_EQ(screen->h, 320);
  EXPECT_EQ(screen->flags & SDL_FULLSCREEN, 0u) << "windowed unless FullScreen is 1";
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Quindle");
}

TEST_F(Display, LayersHaveTheDisplaysSizeAndFormat) {
  for (int n = 0; n < 3; ++n) {
    ASSERT_NE(screen2[n], nullptr) << n;
    EXPECT_NE(screen2[n], screen);
    EXPECT_EQ(screen2[n]->w, screen->w);
    EXPECT_EQ(screen2[n]->h, screen->h);
    EXPECT_EQ(screen2[n]->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(screen2[n]->format->Rmask, screen->format->Rmask);
    EXPECT_EQ(screen2[n]->format->Gmask, screen->format->Gmask);
    EXPECT_EQ(screen2[n]->format->Bmask, screen->format->Bmask);
  }
  EXPECT_NE(screen2[0], screen2[1]);
  EXPECT_NE(screen2[1], screen2[2]);
}

TEST_F(Display, ScreenToLayerAndBackWhole) {
  fill_pattern(screen, 0);
  clear(screen2[2]);
  screen_screen2(2);
  EXPECT_EQ(pixel(screen2[2], 17, 33), pixel(screen, 17, 33));
  EXPECT_EQ(pixel(screen2[2], 239, 319), pixel(screen, 239, 319));
  fill_pattern(screen2[1], 0x8000);
  screen2_screen(1);
  EXPECT_EQ(pixel(screen, 0, 0), 0x8000u);
  EXPECT_EQ(pixel(screen, 5, 7), 0x8000u | 5 | (7 << 8));
}

TEST_F(Display, LayerCopiedAtANegativeOffsetIsShiftedAndClipped) {
  fill_pattern(screen2[1], 0x8000);
  clear(screen);
  screen2_screen(1, 0, -40);
  // The display row y shows the layer's row y + 40; the layer's top 40 rows are gone.
  EXPECT_EQ(pixel(screen, 3, 0), 0x8000u | 3 | (40 << 8));
  EXPECT_EQ(pixel(screen, 3, 100), 0x8000u | 3 | (140 & 0x7f) << 8);
  EXPECT_EQ(pixel(screen, 3, 279), 0x8000u | 3 | ((319 & 0x7f) << 8));
  EXPECT_EQ(pixel(screen, 3, 280), 0u) << "below the shifted layer nothing is drawn";
}

TEST_F(Display, LayerCopiedPastTheRightEdgeIsClipped) {
  fill_pattern(screen2[0], 0x8000);
  clear(screen);
  screen2_screen(0, 200, 10);
  EXPECT_EQ(pixel(screen, 199, 10), 0u);
  EXPECT_EQ(pixel(screen, 200, 10), 0x8000u);
  EXPECT_EQ(pixel(screen, 239, 10), 0x8000u | 39);
  EXPECT_EQ(pixel(screen, 200, 9), 0u);
  clear(screen);
  screen2_screen(0, -230, 0);
  EXPECT_EQ(pixel(screen, 0, 0), 0x8000u | 230);
  EXPECT_EQ(pixel(screen, 9, 0), 0x8000u | 239);
  EXPECT_EQ(pixel(screen, 10, 0), 0u);
}

TEST_F(Display, RectangleCopyTakesWidthAndHeightNotASecondCorner) {
  fill_pattern(screen2[1], 0x8000);
  clear(screen);
  screen2_screen(1, 100, 50, 10, 20, 5, 3);  // 5 wide, 3 high from (10, 20)
  EXPECT_EQ(pixel(screen, 100, 50), 0x8000u | 10 | (20 << 8));
  EXPECT_EQ(pixel(screen, 104, 52), 0x8000u | 14 | (22 << 8));
  EXPECT_EQ(pixel(screen, 105, 50), 0u);
  EXPECT_EQ(pixel(screen, 100, 53), 0u);
  EXPECT_EQ(pixel(screen, 99, 50), 0u);
}

TEST_F(Display, RectangleCopyWithNoHeightDrawsNothing) {
  fill_pattern(screen2[1], 0x8000);
  clear(screen);
  screen2_screen(1, 0, 0, 0, 0, 240, 0);
  screen2_screen(1, 0, 0, 0, 0, 0, 320);
  for (int y = 0; y < 320; y += 7)
    for (int x = 0; x < 240; x += 7) ASSERT_EQ(pixel(screen, x, y), 0u) << x << "," << y;
}

TEST_F(Display, FlipAndLockingOfTheDisplay) {
  testing::internal::CaptureStderr();
  flip();
  lock_surface(screen);
  put_pixel(1, 1, 0x1234, screen);
  unlock_surface(screen);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(screen->locked, 0);
  EXPECT_EQ(pixel(screen, 1, 1), 0x1234u);
}

// Last in the suite: it replaces the display.
TEST_F(Display, ReopeningSwitchesFullScreenAndKeepsSizeFormatAndLayers) {
  SDL_Surface* layers[3] = {screen2[0], screen2[1], screen2[2]};
  fill_pattern(screen2[1], 0x8000);
  for (int full : {1, 0}) {
    reopen_video("Quindle", full);
    ASSERT_NE(screen, nullptr);
    // Full screen is the display's mode; on a desktop of known size (the
    // dummy display of the library over SDL 2 has one) the game's picture
    // is scaled onto it.
    EXPECT_EQ(display_full_screen(), full == 1) << full;
    EXPECT_EQ(display_is_scaled() ? 0u : screen->flags & SDL_FULLSCREEN,
              full && !display_is_scaled() ? (Uint32)SDL_FULLSCREEN : 0u) << full;
    EXPECT_EQ(screen->w, 240);
    EXPECT_EQ(screen->h, 320);
    EXPECT_EQ(screen->format->BitsPerPixel, mode_bpp()) << "the layers' depth";
    for (int n = 0; n < 3; ++n) EXPECT_EQ(screen2[n], layers[n]) << "layers stay";
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Quindle");
    clear(screen);
    screen2_screen(1);
    EXPECT_EQ(pixel(screen, 7, 9), 0x8000u | 7 | (9 << 8)) << "a layer still copies 1:1";
  }
}

}  // namespace

// A mode asked for at depth 0 (open_video does so when the first start of
// SDL's video failed and no display depth is known) takes the depth SDL opens
// it with, and re-opening keeps that depth. The classic dummy display is an
// 8-bit one, so its own depth is forced to 16, with the message; the one over
// SDL 2 is a 32-bit display, kept as it is.
TEST(VideoStart, WithoutAKnownDepthTheModeTakesTheDisplaysOwn) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  int own = dummy_display_bpp(), depth = own <= 8 ? 16 : own;  // 8 classic, 32 over SDL 2
  screen_width = 240, screen_height = 320;
  testing::internal::CaptureStderr();
  screen = set_video_mode(240, 320, 0, SDL_SWSURFACE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), own <= 8 ? "forced 16 bpp mode\n" : "");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->format->BitsPerPixel, depth);
  reopen_video("Quindle", 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->format->BitsPerPixel, depth) << "re-opened at the depth first opened";

  testing::internal::CaptureStderr();
  screen = set_video_mode(240, 320, 16, SDL_SWSURFACE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a known depth is kept as asked";
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->format->BitsPerPixel, 16);
  SDL_Quit();
  screen = nullptr;
}

// Full screen on a desktop of another size: the largest whole step that fits,
// centred; none where the game is larger than the desktop.
TEST(FullScreen, TheLargestWholeStepThatFitsCentred) {
  struct Case { int w, h, dw, dh, scale, x, y; } cases[] = {
      {480, 640, 2560, 1600, 2, 800, 160},   {240, 320, 2560, 1600, 5, 680, 0},
      {320, 240, 2560, 1600, 6, 320, 80},    {800, 600, 1920, 1080, 1, 560, 240},
      {960, 1280, 2560, 1600, 1, 800, 160},  {480, 640, 480, 640, 1, 0, 0},
      {480, 640, 1920, 1080, 1, 720, 220},   {960, 1280, 1920, 1080, 0, 0, 0},
      {480, 640, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FullScreenFit f = full_screen_fit(c.w, c.h, c.dw, c.dh);
    EXPECT_EQ(f.scale, c.scale) << c.w << "x" << c.h << " on " << c.dw << "x" << c.dh;
    if (c.scale) {
      EXPECT_EQ(f.x, c.x) << c.w << "x" << c.h << " on " << c.dw << "x" << c.dh;
      EXPECT_EQ(f.y, c.y) << c.w << "x" << c.h << " on " << c.dw << "x" << c.dh;
    }
  }
}
