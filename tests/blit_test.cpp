// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-made blits against SDL_BlitSurface itself, at 16 and 32 bits:
// plain, keyed and keyed-and-blended copies, every kind of clipping, the
// rectangle given back and the result, on pictures of varied pixel values.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "gfx/blit.h"
#include "tests/support/sdl_library.h"

namespace {

// Fills the picture with bytes that depend on the seed alone, so a failure can be repeated. Row
// padding is left untouched, while the spare bits of a pixel are filled too.
void scramble(SDL_Surface* s, Uint32 seed) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x) {
      // The byte is taken from the upper bits because the low bits of such a generator repeat
      // after short cycles.
      seed = seed * 1664525u + 1013904223u;
      ((Uint8*)s->pixels)[y * s->pitch + x] = (Uint8)(seed >> 17);
    }
}

// Gives the raw pixel value, for formats of 2 or 4 bytes only.
Uint32 pixel(SDL_Surface* s, int x, int y) {
  Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
  return s->format->BytesPerPixel == 2 ? *(Uint16*)p : *(Uint32*)p;
}

// Every bit of every pixel.
bool same_bits(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y)
    if (memcmp((Uint8*)a->pixels + y * a->pitch, (Uint8*)b->pixels + y * b->pitch,
               (size_t)a->w * a->format->BytesPerPixel) != 0)
      return false;
  return true;
}

// The same picture on the display: the colour fields of every pixel. The
// spare byte of 32-bit pixels is shown by no display, and SDL libraries
// differ in what their copies leave in it.
bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
  const SDL_PixelFormat* f = a->format;
  Uint32 shown = f->BytesPerPixel == 4 ? f->Rmask | f->Gmask | f->Bmask : 0xffff;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if ((pixel(a, x, y) & shown) != (pixel(b, x, y) & shown)) return false;
  return true;
}

// The parameter is the display's depth in bits. The display belongs to SDL and goes with SDL_Quit,
// so tests free only the layers they make.
class Blits : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Must come before SDL_Init, which reads the variable to choose its driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    display = SDL_SetVideoMode(48, 40, GetParam(), SDL_SWSURFACE);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->format->BitsPerPixel, GetParam());
  }
  void TearDown() override { SDL_Quit(); }
  // Takes the display's colour masks and no alpha mask, so pixel values can be compared directly.
  // The caller frees the surface.
  SDL_Surface* layer(int w, int h, Uint32 seed) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, GetParam(), display->format->Rmask,
                                          display->format->Gmask, display->format->Bmask, 0);
    scramble(s, seed);
    return s;
  }
  SDL_Surface* display = nullptr;
};

// The order matters: set_state uses the value as an index into its alpha list and treats KEYED to
// KEYED_ALPHA_255 as one range.
enum State { PLAIN, OPAQUE_ALPHA, KEYED, KEYED_ALPHA_0, KEYED_ALPHA_1, KEYED_ALPHA_77,
             KEYED_ALPHA_128, KEYED_ALPHA_254, KEYED_ALPHA_255, HALF_ALPHA };

void set_state(SDL_Surface* s, State state) {
  // One entry for each State, in the same order; -1 leaves the surface's alpha setting alone.
  const int alphas[] = {-1, 255, -1, 0, 1, 77, 128, 254, 255, 128};
  // The key is a value the picture holds, in a few places.
  Uint32 key = pixel(s, 1, 1);
  // Row 2 gets the key in every third pixel, 12 of them in a picture 36 wide, so the picture needs
  // at least three rows.
  for (int x = 0; x < s->w; x += 3) {
    Uint8* p = (Uint8*)s->pixels + 2 * s->pitch + x * s->format->BytesPerPixel;
    if (s->format->BytesPerPixel == 2) *(Uint16*)p = (Uint16)key; else *(Uint32*)p = key;
  }
  if (state >= KEYED && state <= KEYED_ALPHA_255) SDL_SetColorKey(s, SDL_SRCCOLORKEY, key);
  if (alphas[state] >= 0) SDL_SetAlpha(s, SDL_SRCALPHA, (Uint8)alphas[state]);
}

// The compatibility library over SDL 2 blends 16-bit keyed pictures by sums
// of its own: SDL draws those there.
TEST_P(Blits, KeyedAndBlendedCopiesAreMadeByHandOnTheseFormats) {
  EXPECT_EQ(prepare_blits(display->format), GetParam() == 32 || !over_sdl2());
}

// Every state of the picture, every kind of clipping, with and without a
// source rectangle, onto a display with and without a clip rectangle.
TEST_P(Blits, EqualSdlInEveryStateAndClipping) {
  // A false part or to_given passes a null rectangle. A source of 10x9 at (-3,-2) drawn to (4,4)
  // loses its outside edge and moves along with it: 7x7 pixels land at (7,6).
  struct Rects { bool part; SDL_Rect from; bool to_given; Sint16 x, y; } cases[] = {
      {false, {}, true, 0, 0},          {false, {}, false, 0, 0},
      {false, {}, true, 5, 7},          {false, {}, true, -9, -4},
      {false, {}, true, 30, 25},        {false, {}, true, 60, 0},
      {true, {3, 2, 10, 9}, true, 4, 4}, {true, {-3, -2, 10, 9}, true, 4, 4},
      {true, {30, 20, 40, 40}, true, -2, 31}, {true, {0, 0, 0, 5}, true, 1, 1},
      {true, {50, 0, 5, 5}, true, 1, 1}, {true, {2, 2, 5, 5}, true, -40, 2},
  };
  for (bool clip_display : {false, true})
    for (int state = PLAIN; state <= HALF_ALPHA; ++state)
      for (const Rects& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << state << " part " << c.part << " ("
                                        << c.from.x << "," << c.from.y << " " << c.from.w << "x"
                                        << c.from.h << ") to " << c.x << "," << c.y
                                        << (clip_display ? " clipped" : ""));
        SDL_Surface* picture = layer(36, 30, 7 + state);
        set_state(picture, (State)state);
        SDL_Surface* want = layer(48, 40, 99);
        SDL_Surface* got = display;
        // Both targets start from the same pixels. This has to happen before the clip rectangles
        // are set, or part of the display would keep the last case's picture.
        SDL_BlitSurface(want, nullptr, got, nullptr);
        SDL_Rect clip = {6, 3, 30, 29};
        SDL_SetClipRect(want, clip_display ? &clip : nullptr);
        SDL_SetClipRect(got, clip_display ? &clip : nullptr);
        // Both target rectangles start as 3x3, so the comparison below also shows whether each
        // call wrote back the same size.
        SDL_Rect part = c.from, r1 = {c.x, c.y, 3, 3}, r2 = r1;
        int sdl = SDL_BlitSurface(picture, c.part ? &part : nullptr, want, c.to_given ? &r1 : nullptr);
        part = c.from;
        int mine = blit_surface(picture, c.part ? &part : nullptr, got, c.to_given ? &r2 : nullptr);
        EXPECT_EQ(mine, sdl);
        EXPECT_TRUE(same_pixels(got, want));
        EXPECT_EQ(r2.x, r1.x);
        EXPECT_EQ(r2.y, r1.y);
        EXPECT_EQ(r2.w, r1.w);
        EXPECT_EQ(r2.h, r1.h);
        SDL_SetClipRect(got, nullptr);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(want);
        // Ends at the first failing combination, after the surfaces are freed, to keep one fault
        // from filling the log.
        if (HasFailure()) return;
      }
}

// The keyed blend at every alpha over every kind of background, on a whole
// picture: the sums agree with SDL's to the last bit, spare bits included.
TEST_P(Blits, KeyedBlendEqualsSdlAtEveryAlpha) {
  SDL_Surface* picture = layer(48, 40, 3);
  for (int alpha = 0; alpha < 256; ++alpha) {
    set_state(picture, KEYED);
    SDL_SetAlpha(picture, SDL_SRCALPHA, (Uint8)alpha);
    SDL_Surface* want = layer(48, 40, 1000 + alpha);
    SDL_BlitSurface(want, nullptr, display, nullptr);
    SDL_BlitSurface(picture, nullptr, want, nullptr);
    blit_surface(picture, nullptr, display, nullptr);
    EXPECT_TRUE(same_bits(display, want)) << "alpha " << alpha;
    SDL_FreeSurface(want);
  }
  SDL_FreeSurface(picture);
}

TEST_P(Blits, FailuresAreSdls) {
  SDL_Surface* picture = layer(8, 8, 5);
  // A locked picture, as the classic library marks it; the one over SDL 2
  // keeps its lock count to itself (and the game never blits a locked one).
  SDL_LockSurface(picture);
  if (!over_sdl2()) {
    EXPECT_EQ(blit_surface(picture, nullptr, display, nullptr), -1) << "a locked picture";
  }
  SDL_UnlockSurface(picture);
  EXPECT_EQ(blit_surface(nullptr, nullptr, display, nullptr), -1) << "no picture";
  EXPECT_EQ(blit_surface(picture, nullptr, nullptr, nullptr), -1) << "nowhere to draw";
  SDL_FreeSurface(picture);
}

INSTANTIATE_TEST_SUITE_P(Depths, Blits, testing::Values(16, 32),
                         [](const testing::TestParamInfo<int>& i) {
                           return std::to_string(i.param) + "bpp";
                         });

}  // namespace
