// SPDX-License-Identifier: GPL-3.0-or-later
// Screen transitions frame by frame on small displays of SDL's dummy driver,
// at 16 and 32 bits. Layer 0, layer 1 and the display's previous contents are
// filled with pixel values that name their layer and position, so every
// pixel of the display tells where it came from.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <SDL/SDL_rotozoom.h>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <algorithm>
#include <vector>
#include "gfx/fade.h"
#include "gfx/video.h"
#include "platform/zoom_steps.h"
#include "tests/support/sdl_library.h"

namespace {

// The values are factors in Fades::code(), so they must stay 0, 1 and 2: each picks its own block
// of W * H pixel values. OLD and NEW match the indexes of screen2, but SHOWN marks the display
// itself, not screen2[2], which receives the zoomed picture.
enum { OLD = 0, NEW = 1, SHOWN = 2 };  // layer 0, layer 1, what the display showed before

// A copy of a surface's raw pixel values, row after row without padding, so a pixel is at y * w +
// x whatever the pitch of the surface was. It stays unchanged when the surface is drawn on later.
struct Picture {
  int w = 0, h = 0;
  std::vector<Uint32> px;
  Uint32& at(int x, int y) { return px[y * w + x]; }
};

// Reads the stored pixel value without converting it to colours, so a comparison is exact to the
// bit. Rows are found through the pitch, as SDL may pad them. Pixels are either 2 bytes or, in the
// other branch, 4 bytes wide, which covers the depths 16 and 32 the suite runs at.
Uint32 raw(SDL_Surface* s, int x, int y) {
  Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
  return s->format->BytesPerPixel == 2 ? *(Uint16*)p : *(Uint32*)p;
}

// Writes straight into the pixel memory, so the alpha, colour key and clip rectangle of the
// surface have no effect. At 16 bits the cast drops the upper half of the value, which lets
// scramble() pass full 32-bit numbers.
void set_raw(SDL_Surface* s, int x, int y, Uint32 v) {
  Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
  if (s->format->BytesPerPixel == 2)
    *(Uint16*)p = (Uint16)v;
  else
    *(Uint32*)p = v;
}

// What the display shows of a pixel: its colour fields. The spare byte of a
// 32-bit pixel is shown by no display, and SDL libraries differ in what they
// leave in it.
Uint32 shown(SDL_Surface* s, Uint32 v) {
  const SDL_PixelFormat* f = s->format;
  return f->BytesPerPixel == 4 ? v & (f->Rmask | f->Gmask | f->Bmask) : v;
}

Picture grab(SDL_Surface* s) {
  Picture p;
  p.w = s->w, p.h = s->h;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) p.px.push_back(raw(s, x, y));
  return p;
}

// The zoom's rule against SDL_gfx itself: a strip of n pixels holding their
// own indexes, zoomed across (and down) by zoomSurface, names the source
// pixel of each scaled one. For the sides of every display, odd and tiny
// sides, the factors a zoom transition asks frame by frame (as its float
// steps make them) and a sweep from below SDL_gfx's least factor to 4.
TEST(ZoomSteps, AreZoomSurfacesOwnForManySidesAndFactors) {
  std::vector<double> factors = {0.0, 0.0004, 0.001, 0.5, 1.0, 2.0, 1.0 / 3, 0.999, 1.001};
  for (double f = 0.01; f < 4.0; f *= 1.043) factors.push_back(f);
  for (int frames : {4, 10, 16, 20, 25, 32})
    for (double from : {0.0, 0.1, 0.3, 0.5, 0.7})
      for (int c = 1; c <= frames; ++c) {
        float step = (float)((1.0 - from) / frames), z = (float)c * step;
        factors.push_back(z > 1.0 - from ? 1.0 : from + z);
      }
  std::vector<int> map;
  for (int n : {1, 2, 3, 5, 16, 17, 100, 240, 320, 480, 600, 640, 800, 960, 1280, 1501})
    for (bool across : {true, false}) {
      SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, across ? n : 1, across ? 1 : n, 32,
                                                0xff, 0xff00, 0xff0000, 0xff000000);
      ASSERT_NE(strip, nullptr);
      for (int i = 0; i < n; ++i)
        *(Uint32*)((Uint8*)strip->pixels + (across ? i * 4 : i * strip->pitch)) = (Uint32)i;
      for (double f : factors) {
        SCOPED_TRACE(testing::Message() << n << (across ? " across" : " down") << " by " << f);
        SDL_Surface* z = zoomSurface(strip, across ? f : 1.0, across ? 1.0 : f, SMOOTHING_OFF);
        ASSERT_NE(z, nullptr);
        int w, h;
        zoomSurfaceSize(strip->w, strip->h, across ? f : 1.0, across ? 1.0 : f, &w, &h);
        ASSERT_EQ(across ? z->w : z->h, across ? w : h);
        zoom_steps(n, across ? w : h, map);
        ASSERT_EQ((int)map.size(), across ? w : h);
        for (int i = 0; i < (int)map.size(); ++i)
          ASSERT_EQ(map[i], (int)*(Uint32*)((Uint8*)z->pixels + (across ? i * 4 : i * z->pitch)))
              << "pixel " << i;
        SDL_FreeSurface(z);
      }
      SDL_FreeSurface(strip);
    }
}

class Fades : public testing::TestWithParam<int> {
 public:
  int W = 0, H = 0;
  Picture expected;  // what the display should show

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    open(40, 30);
  }
  void TearDown() override {
    free_screen2();
    SDL_Quit();
    screen = nullptr;
  }
  // A display of w x h with its three layers, filled with the codes.
  void open(int w, int h) {
    free_screen2();
    W = w, H = h;
    screen = SDL_SetVideoMode(w, h, GetParam(), SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->format->BitsPerPixel, GetParam());
    screen_width = w, screen_height = h;
    for (int n = 0; n < 3; ++n) screen2[n] = SDL_DisplayFormat(screen);
    fill(screen2[0], OLD);
    fill(screen2[1], NEW);
    fill(screen, SHOWN);
    expected = grab(screen);
  }
  Uint32 code(int layer, int x, int y) const { return 1 + layer * W * H + y * W + x; }
  void fill(SDL_Surface* s, int layer) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) set_raw(s, x, y, code(layer, x, y));
  }
  // Layer 1's rectangle (sx, sy, w, h) pasted at (dx, dy) into `expected`,
  // clipped by the layer and the display as SDL clips.
  void paste(int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int X = sx + x, Y = sy + y, DX = dx + x, DY = dy + y;
        if (X < 0 || Y < 0 || X >= W || Y >= H || DX < 0 || DY < 0 || DX >= W || DY >= H)
          continue;
        expected.at(DX, DY) = code(NEW, X, Y);
      }
  }
  void expect_screen(const Picture& want, const std::string& what) {
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Uint32 got = shown(screen, raw(screen, x, y)), w = shown(screen, want.px[y * W + x]);
        if (got != w && wrong++ < 4)
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << got << ", wants "
                        << w;
      }
  }
  // What SDL draws for layer 0 and then `top` (with its current alpha) at (x, y).
  Picture over_old(SDL_Surface* top, int x, int y, bool draw_top = true) {
    SDL_Surface* ref = SDL_DisplayFormat(screen);
    SDL_BlitSurface(screen2[0], nullptr, ref, nullptr);
    SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
    // The picture as its size says: zoomSurface's two spare rows below it
    // would be drawn too by the SDL 2 compatibility library.
    SDL_Rect part = {0, 0, (Uint16)(top ? top->w : 0), (Uint16)(top ? top->h : 0)};
    if (draw_top) SDL_BlitSurface(top, &part, ref, &to);
    Picture p = grab(ref);
    SDL_FreeSurface(ref);
    return p;
  }
  Picture old_picture() { return over_old(nullptr, 0, 0, false); }
};

std::string frame_name(int c) { return "frame " + std::to_string(c); }

TEST(FadeObject, StartsWithItsDefaults) {
  class fade f;
  EXPECT_EQ(f.counter, 0);
  EXPECT_EQ(f.finished, 0);
  EXPECT_EQ(f.duration, 1);
  EXPECT_EQ(f.type, 1);
  EXPECT_EQ(f.direction, 1);
  EXPECT_EQ(f.distance_a, 1);
  EXPECT_EQ(f.distance_b, 1);
  EXPECT_EQ(f.zoom_x, 1.0);
  EXPECT_EQ(f.zoom_y, 1.0);
  EXPECT_EQ(f.zoom_alpha, 0);
  EXPECT_EQ(f.alpha_step, 0.0f);
  EXPECT_EQ(f.r + f.g + f.b, 0);
  f.set_color(1, 2, 3);
  EXPECT_EQ(f.r, 1);
  EXPECT_EQ(f.g, 2);
  EXPECT_EQ(f.b, 3);
}

TEST_P(Fades, StartWorksOutTheStepsOfEachEffect) {
  open(40, 30);
  // Expected values follow from the duration: alpha is 255 / duration, a and b are the distances
  // over the duration, such as 50 / 4 = 12.5. A -1 stands for a step that start() must not write.
  // For the stripes of type 9 the size is divided as integers first, so 30 rows in 4 stripes give
  // 7 rows and a step of 7 / 4.
  struct Case { int type, direction, duration, da, db; float alpha, a, b, reveal; } cases[] = {
      {1, 1, 3, 50, 10, 85, -1, -1, -1},
      {2, 4, 4, 50, 10, 63.75f, 12.5f, 2.5f, -1},
      {4, 5, 8, 12, 6, 31.875f, 1.5f, 0.75f, -1},
      {5, 1, 3, 10, 1, 85, 10.0f / 3, 1.0f / 3, -1},
      {6, 2, 2, 7, 9, 127.5f, 3.5f, 4.5f, -1},
      {7, 1, 4, 0, 0, 63.75f, -1, -1, 30 / 4.0f},   // rows for directions 1 and 2
      {7, 3, 4, 0, 0, 63.75f, -1, -1, 40 / 4.0f},   // columns for 3 and above
      {8, 2, 3, 0, 0, 85, -1, -1, 10},
      {8, 4, 3, 0, 0, 85, -1, -1, 40 / 3.0f},
      {9, 1, 4, 4, 0, 63.75f, -1, -1, 7 / 4.0f},    // stripes 30 / 4 = 7 rows
      {9, 3, 2, 3, 0, 127.5f, -1, -1, 13 / 2.0f},   // 40 / 3 = 13 columns
      {9, 1, 2, 0, 0, 127.5f, -1, -1, 30 / 2.0f},   // no stripes: one
      {1, 1, 0, 0, 0, 255, -1, -1, -1},             // no frames: one
      {7, 2, -5, 0, 0, 255, -1, -1, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " direction " << c.direction);
    class fade f;
    f.step_a = f.step_b = f.reveal_step = -1;  // left alone where an effect has no use for them
    f.type = c.type, f.direction = c.direction, f.duration = c.duration;
    f.distance_a = c.da, f.distance_b = c.db;
    // Leftovers of an earlier run, so the checks below prove that start() sets both fields and
    // doesn't rely on a fresh object.
    f.counter = 7, f.finished = 1;
    f.start();
    EXPECT_EQ(f.counter, 1);
    EXPECT_EQ(f.finished, 0);
    EXPECT_FLOAT_EQ(f.alpha_step, c.alpha);
    EXPECT_FLOAT_EQ(f.step_a, c.a);
    EXPECT_FLOAT_EQ(f.step_b, c.b);
    EXPECT_FLOAT_EQ(f.reveal_step, c.reveal);
  }
  class fade z;
  // The zoom steps cover the way from the starting factor to 1.0: (1 - 0.0) / 4 = 0.25 and (1 -
  // 0.5) / 4 = 0.125.
  z.type = 6, z.duration = 4, z.zoom_x = 0.0, z.zoom_y = 0.5;
  z.start();
  EXPECT_FLOAT_EQ(z.zoom_step_x, 0.25f);
  EXPECT_FLOAT_EQ(z.zoom_step_y, 0.125f);
}

TEST_P(Fades, EveryEffectDrawsDurationPlusOneFrames) {
  // Types 0 and 10 draw nothing but must still count their frames and finish, otherwise a caller
  // waiting for `finished` would wait forever. The flag is checked before each call, so it has to
  // change in the last call and not earlier.
  for (int type = 0; type <= 10; ++type)
    for (int duration : {1, 3, 0, -2}) {
      class fade f;
      f.type = type, f.duration = duration, f.distance_a = 3, f.distance_b = 2;
      f.zoom_x = f.zoom_y = 0.5;
      f.start();
      // A duration below 1 counts as 1, which gives two calls: the effect's one frame and the
      // closing frame.
      int frames = duration < 1 ? 2 : duration + 1;
      for (int i = 1; i <= frames; ++i) {
        EXPECT_EQ(f.finished, 0) << "type " << type << " duration " << duration << " call " << i;
        f.maluj();
      }
      EXPECT_EQ(f.finished, 1) << "type " << type << " duration " << duration;
    }
}

TEST_P(Fades, CrossFadeRaisesTheAlphaAndThenStops) {
  class fade f;
  f.type = 1, f.duration = 3;
  f.start();
  const int alphas[] = {85, 170, 255, 255};
  for (int c = 1; c <= 4; ++c) {
    f.maluj();
    EXPECT_TRUE(screen2[1]->flags & SDL_SRCALPHA);
    EXPECT_EQ(screen2[1]->format->alpha, alphas[c - 1]) << frame_name(c);
    // over_old() blends with the alpha that maluj() has just left in layer 1, so a wrong alpha
    // would be wrong in both pictures and go unnoticed here. That is why the alpha is compared
    // with the table separately.
    expect_screen(over_old(screen2[1], 0, 0), frame_name(c));
    EXPECT_EQ(f.finished, c == 4 ? 1 : 0);
  }
  // The last frame shows layer 1 exactly.
  expected = grab(screen2[1]);
  expect_screen(expected, "end");
  // The display is overwritten so that a further call that still drew something would show up;
  // over the finished picture the same drawing would be invisible.
  fill(screen, SHOWN);
  Picture shown = grab(screen);
  f.maluj();
  expect_screen(shown, "after the end");
}

TEST_P(Fades, FadeSlideMovesLayer1InFromTheLeft) {
  class fade f;
  f.type = 2, f.direction = 4, f.distance_a = 50, f.duration = 4;
  f.start();
  EXPECT_FLOAT_EQ(f.step_a, 12.5f);
  // The step of 12.5 is multiplied by the frame number and cut to an integer: 12, 25, 37, 50, less
  // the distance of 50 gives the x positions. Alpha goes the same way with 63.75: 63, 127, 191,
  // 255. The fifth frame holds the end values. As 50 exceeds the width of 40, the first frame
  // shows two columns of layer 1.
  const int xs[] = {-38, -25, -13, 0, 0}, alphas[] = {63, 127, 191, 255, 255};
  for (int c = 1; c <= 5; ++c) {
    f.maluj();
    EXPECT_EQ(screen2[1]->format->alpha, alphas[c - 1]) << frame_name(c);
    expect_screen(over_old(screen2[1], xs[c - 1], 0), frame_name(c));
  }
}

// Slide positions of the eight directions, for da 12, db 8 and 4 frames:
// a runs 3, 6, 9, 12, 12 and b 2, 4, 6, 8, 8.
struct Slide { int direction, x[5], y[5]; };
// The positions are what is left of the distance. Direction 1 has y = 12 - a, so 9, 6, 3, 0, and
// direction 2 the same with the sign turned. On the diagonals b drives the second axis: x = 8 - b
// in 5 and 6, y = b - 8 in 7 and 8. The fifth frame repeats the fourth.
const Slide slides[] = {
    {1, {0, 0, 0, 0, 0}, {9, 6, 3, 0, 0}},
    {2, {0, 0, 0, 0, 0}, {-9, -6, -3, 0, 0}},
    {3, {9, 6, 3, 0, 0}, {0, 0, 0, 0, 0}},
    {4, {-9, -6, -3, 0, 0}, {0, 0, 0, 0, 0}},
    {5, {6, 4, 2, 0, 0}, {9, 6, 3, 0, 0}},
    {6, {6, 4, 2, 0, 0}, {-9, -6, -3, 0, 0}},
    {7, {9, 6, 3, 0, 0}, {-6, -4, -2, 0, 0}},
    {8, {-9, -6, -3, 0, 0}, {-6, -4, -2, 0, 0}},
};

TEST_P(Fades, PlainSlideDrawsOverWhatTheDisplayShows) {
  for (const Slide& s : slides) {
    SCOPED_TRACE(testing::Message() << "direction " << s.direction);
    fill(screen, SHOWN);
    expected = grab(screen);
    SDL_SetAlpha(screen2[1], SDL_SRCALPHA, 255);  // left by an earlier fade: still opaque
    class fade f;
    f.type = 5, f.direction = s.direction, f.distance_a = 12, f.distance_b = 8, f.duration = 4;
    f.start();
    for (int c = 1; c <= 5; ++c) {
      f.maluj();
      // This effect doesn't redraw layer 0, so `expected` is carried from frame to frame and each
      // paste lands on the previous ones. Building it afresh per frame would lose strips that an
      // earlier frame drew.
      paste(0, 0, W, H, s.x[c - 1], s.y[c - 1]);
      expect_screen(expected, frame_name(c));
    }
    EXPECT_EQ(f.finished, 1);
  }
}

TEST_P(Fades, FadeSlidesComeFromEveryDirection) {
  for (int type : {2, 4})
    for (const Slide& s : slides) {
      SCOPED_TRACE(testing::Message() << "type " << type << " direction " << s.direction);
      // Type 4 fills layer 1 with the colour in start(), so the codes are put back before each
      // case. A start() that skipped its fill would then leave a coded picture, though this test
      // alone would accept it, as its reference is drawn from the same layer.
      fill(screen2[1], NEW);
      class fade f;
      f.type = type, f.direction = s.direction, f.distance_a = 12, f.distance_b = 8;
      f.duration = 4;
      f.set_color(200, 100, 50);
      f.start();
      const int alphas[] = {63, 127, 191, 255, 255};
      for (int c = 1; c <= 5; ++c) {
        f.maluj();
        EXPECT_EQ(screen2[1]->format->alpha, alphas[c - 1]) << frame_name(c);
        expect_screen(over_old(screen2[1], s.x[c - 1], s.y[c - 1]), frame_name(c));
      }
    }
}

TEST_P(Fades, ColourEffectsFillLayer1WithTheColourModulo256) {
  for (int type : {3, 4}) {
    fill(screen2[1], NEW);
    class fade f;
    f.type = type;
    // Each component wraps into 0 to 255: 266 becomes 10, -1 becomes 255 and 532 becomes 20.
    // Clamping instead would give 255, 0 and 255.
    f.set_color(256 + 10, -1, 512 + 20);
    f.start();
    Uint32 colour = SDL_MapRGB(screen2[1]->format, 10, 255, 20);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(raw(screen2[1], x, y), colour) << x << "," << y;
  }
  // Other effects leave layer 1 alone.
  fill(screen2[1], NEW);
  class fade g;
  g.type = 1;
  g.set_color(1, 2, 3);
  g.start();
  EXPECT_EQ(raw(screen2[1], 5, 5), code(NEW, 5, 5));
}

// The fill writes what putting the colour into every pixel of the display's
// size writes, and nothing beyond it, on layers of any size.
TEST_P(Fades, ColourFillEqualsPuttingEveryPixel) {
  // The sizes are smaller than the 40 x 30 layer, a single row, a single column, empty, and larger
  // than the layer in both directions.
  struct Size { int w, h; } sizes[] = {{40, 30}, {25, 17}, {40, 1}, {1, 30}, {0, 30}, {60, 45}};
  for (const Size& z : sizes) {
    SCOPED_TRACE(testing::Message() << z.w << "x" << z.h);
    fill(screen2[1], NEW);
    SDL_Surface* want = SDL_DisplayFormat(screen2[1]);
    ASSERT_NE(want, nullptr);
    // The globals are changed after the codes and the copy are in place, because the size under
    // test applies to the colour fill alone. They are restored before the comparison, which covers
    // the whole layer and so also finds pixels written outside the requested size.
    screen_width = z.w, screen_height = z.h;
    Uint32 colour = SDL_MapRGB(want->format, 200, 100, 50);
    for (int y = 0; y < z.h; ++y)
      for (int x = 0; x < z.w; ++x) put_pixel(x, y, colour, want);
    class fade f;
    f.type = 3;
    f.set_color(200, 100, 50);
    f.start();
    screen_width = W, screen_height = H;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(raw(screen2[1], x, y), raw(want, x, y)) << x << "," << y;
    SDL_FreeSurface(want);
  }
}

TEST_P(Fades, WhiteColourSlideEndsOnAWhiteDisplay) {
  class fade f;
  f.type = 4, f.direction = 1, f.distance_a = 20, f.duration = 2;
  f.set_color(255, 255, 255);
  f.start();
  // Two calls are enough, without the closing frame: the second one has moved the full 20 rows and
  // reached alpha 255, so white covers the display.
  f.maluj();
  f.maluj();
  Uint32 white = SDL_MapRGB(screen->format, 255, 255, 255);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(raw(screen, x, y), white) << x << "," << y;
}

// Layer 2 after a zoom frame is what zoomSurface makes of layer 1 with the
// factors, without smoothing: size, format, alpha and every pixel. Returns
// zoomSurface's own picture (the caller frees it) to draw the reference with.
SDL_Surface* expect_zoomed(double fx, double fy, const std::string& what, int alpha = 255) {
  SDL_Surface* want = zoomSurface(screen2[1], fx, fy, SMOOTHING_OFF);
  SDL_Surface* got = screen2[2];
  EXPECT_NE(want, nullptr);
  EXPECT_NE(got, nullptr) << what;
  if (!want || !got) return want;
  EXPECT_EQ(got->w, want->w) << what;
  EXPECT_EQ(got->h, want->h) << what;
  EXPECT_EQ(got->format->BitsPerPixel, want->format->BitsPerPixel) << what;
  EXPECT_EQ(got->format->Rmask, want->format->Rmask) << what;
  EXPECT_EQ(got->format->Gmask, want->format->Gmask) << what;
  EXPECT_EQ(got->format->Bmask, want->format->Bmask) << what;
  EXPECT_EQ(got->format->Amask, want->format->Amask) << what;
  EXPECT_EQ(got->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY),
            want->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) << what;
  // The alpha as SDL records it for such a picture: the library over SDL 2
  // records none on a picture with an alpha channel, whose blits ignore it.
  SDL_SetAlpha(want, SDL_SRCALPHA, (Uint8)alpha);
  EXPECT_EQ(got->format->alpha, want->format->alpha) << what;
  SDL_SetAlpha(want, SDL_SRCALPHA, 255);  // as zoomSurface left it
  if (got->w == want->w && got->h == want->h) {
    for (int y = 0; y < want->h; ++y)
      EXPECT_EQ(memcmp((Uint8*)got->pixels + y * got->pitch, (Uint8*)want->pixels + y * want->pitch,
                       want->w * want->format->BytesPerPixel),
                0)
          << what << " row " << y;
  }
  return want;
}

TEST_P(Fades, ZoomGrowsLayer1ToFullSize) {
  // zx and zy are the starting factors, fx and fy those of the five frames. From 0.5 in four
  // frames the step is 0.125, so 0.625, 0.75, 0.875, 1.0; from 0.2 it is 0.2. A factor that starts
  // at 1.0 stays there, and the fifth frame doesn't grow beyond full size.
  struct Case { double zx, zy; double fx[5], fy[5]; } cases[] = {
      {0.0, 1.0, {0.25, 0.5, 0.75, 1.0, 1.0}, {1, 1, 1, 1, 1}},
      {0.0, 0.0, {0.25, 0.5, 0.75, 1.0, 1.0}, {0.25, 0.5, 0.75, 1.0, 1.0}},
      {0.5, 0.2, {0.625, 0.75, 0.875, 1.0, 1.0}, {0.4, 0.6, 0.8, 1.0, 1.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "from " << k.zx << " x " << k.zy);
    class fade f;
    f.type = 6, f.direction = 1, f.distance_a = 0, f.duration = 4;
    f.zoom_x = k.zx, f.zoom_y = k.zy;
    f.start();
    for (int c = 1; c <= 5; ++c) {
      f.maluj();
      SDL_Surface* want = expect_zoomed(k.fx[c - 1], k.fy[c - 1], frame_name(c));
      if (want) expect_screen(over_old(want, 0, 0), frame_name(c));
      SDL_FreeSurface(want);
    }
  }
}

TEST_P(Fades, ZoomSlidesInAndMayFadeIn) {
  for (int zoom_alpha : {0, 1})
    for (const Slide& s : slides) {
      SCOPED_TRACE(testing::Message() << "direction " << s.direction << " alpha " << zoom_alpha);
      class fade f;
      f.type = 6, f.direction = s.direction, f.distance_a = 12, f.distance_b = 8;
      f.duration = 4, f.zoom_x = 0.3, f.zoom_y = 0.7, f.zoom_alpha = zoom_alpha;
      f.start();
      const int alphas[] = {63, 127, 191, 255, 255};
      for (int c = 1; c <= 5; ++c) {
        f.maluj();
        // The product is taken in float and the sum in double, because a difference in the last
        // bit can change the size that zoomSurface rounds to. Growth past the remaining way is cut
        // to 1.0: with a step of 0.175, frame 5 would add 0.875 where 0.7 is left.
        float zx = (float)c * f.zoom_step_x, zy = (float)c * f.zoom_step_y;
        double fx = zx > 1.0 - 0.3 ? 1.0 : 0.3 + zx, fy = zy > 1.0 - 0.7 ? 1.0 : 0.7 + zy;
        SDL_Surface* want =
            expect_zoomed(fx, fy, frame_name(c), zoom_alpha ? alphas[c - 1] : 255);
        ASSERT_NE(want, nullptr);
        // `want` is given the frame's alpha only after expect_zoomed() has compared the layer, so
        // that over_old() blends it as the effect should.
        if (zoom_alpha) SDL_SetAlpha(want, SDL_SRCALPHA, alphas[c - 1]);
        expect_screen(over_old(want, s.x[c - 1], s.y[c - 1]), frame_name(c));
        SDL_FreeSurface(want);
      }
    }
}

// The unrolling picture: the revealed d rows (or columns) in place and the
// leading one stretched over the rest; with d = 0 nothing is drawn.
void unroll_expected(Fades* t, int direction, int d, int W, int H,
                     void (Fades::*paste)(int, int, int, int, int, int)) {
  // In directions 1 and 3 the stretched line is the first one not yet revealed, in 2 and 4 the
  // last one revealed. With 30 rows and d = 7, direction 1 keeps rows 0 to 6 and repeats row 7
  // down to row 29; direction 2 keeps rows 23 to 29 and repeats row 23 up to row 0. At full size
  // the loops have nothing left to stretch.
  if (d <= 0) return;
  switch (direction) {
    case 1:
      (t->*paste)(0, 0, W, d, 0, 0);
      for (int y = d; y < H; ++y) (t->*paste)(0, d, W, 1, 0, y);
      break;
    case 2:
      (t->*paste)(0, H - d, W, d, 0, H - d);
      for (int y = 0; y < H - d; ++y) (t->*paste)(0, H - d, W, 1, 0, y);
      break;
    case 3:
      (t->*paste)(0, 0, d, H, 0, 0);
      for (int x = d; x < W; ++x) (t->*paste)(d, 0, 1, H, x, 0);
      break;
    case 4:
      (t->*paste)(W - d, 0, d, H, W - d, 0);
      for (int x = 0; x < W - d; ++x) (t->*paste)(W - d, 0, 1, H, x, 0);
      break;
  }
}

TEST_P(Fades, UnrollStretchesTheLeadingRowOrColumn) {
  // Direction 5 is unknown to the effect and must leave the display as it was. A duration of 45
  // exceeds both 30 rows and 40 columns, so the step is below one line and the first frame reveals
  // none.
  for (int direction = 1; direction <= 5; ++direction)
    for (int duration : {4, 7, 45}) {
      SCOPED_TRACE(testing::Message() << "direction " << direction << " duration " << duration);
      fill(screen, SHOWN);
      expected = grab(screen);
      // An earlier fade may leave layer 1 with an opaque alpha: still plain copies.
      SDL_SetAlpha(screen2[1], duration == 7 ? SDL_SRCALPHA : 0, 255);
      class fade f;
      f.type = 7, f.direction = direction, f.duration = duration;
      f.start();
      int D = direction <= 2 ? H : W;
      for (int c = 1; c <= duration + 1; ++c) {
        f.maluj();
        // The same float arithmetic, cut to an integer and capped at the full size: 30 rows in 4
        // frames give 7, 15, 22, 30, and the closing frame would reach 37 without the cap.
        int d = (int)((float)c * ((float)D / (float)duration));
        if (d > D) d = D;
        if (direction <= 4) unroll_expected(this, direction, d, W, H, &Fades::paste);
        expect_screen(expected, frame_name(c));
        if (HasFailure()) return;
      }
      if (direction <= 4) expect_screen(grab(screen2[1]), "end shows layer 1");
    }
}

// Rows (or columns) that effect 8 copies in frame c, mirrored ones included.
std::set<int> interlace_lines(int c, float step, int D) {
  // Takes the lines from the last step, two apart, with their mirror images. For 30 rows and a
  // step of 7.5, frame 1 has d = 7, made even to 6, and s = 7, so r runs -1, 1, 3, 5, 7 and the
  // mirrors are 30, 28, 26, 24, 22. Lines -1 and 30 lie outside and paste() drops them. As D is
  // even, a line and its mirror differ in parity, so the two sweeps fill each other's gaps.
  int d = (int)((float)c * step);
  if (d % 2) d -= 1;
  if (d > D) d = D;
  int s = (int)step;
  std::set<int> lines;
  for (int r = d - s; r < d + 2; r += 2) {
    lines.insert(r);
    lines.insert(D - r - 1);
  }
  return lines;
}

TEST_P(Fades, InterlacedLinesSweepFromBothEnds) {
  for (int direction : {1, 3})
    for (int duration : {3, 4, 9}) {
      SCOPED_TRACE(testing::Message() << "direction " << direction << " duration " << duration);
      fill(screen, SHOWN);
      expected = grab(screen);
      class fade f;
      f.type = 8, f.direction = direction, f.duration = duration;
      f.start();
      int D = direction == 1 ? H : W;
      for (int c = 1; c <= duration + 1; ++c) {
        f.maluj();
        for (int line : interlace_lines(c, (float)D / (float)duration, D))
          if (direction == 1)
            paste(0, line, W, 1, 0, line);
          else
            paste(line, 0, 1, H, line, 0);
        expect_screen(expected, frame_name(c));
      }
      // Every line is in by the end.
      expect_screen(grab(screen2[1]), "end");
    }
}

TEST_P(Fades, InterlaceOnA320RowDisplayStartsWithSeventeenRowsAtEachEnd) {
  open(4, 320);
  class fade f;
  f.type = 8, f.direction = 1, f.duration = 20;
  f.start();
  EXPECT_FLOAT_EQ(f.reveal_step, 16.0f);
  f.maluj();
  for (int y = 0; y < 320; ++y) {
    // The step is 320 / 20 = 16, so frame 1 takes r = 0, 2 up to 16 and the mirrors 319 down to
    // 303. Within these seventeen rows at each end it is every second one, nine in all, that is
    // copied.
    bool copied = (y <= 16 && y % 2 == 0) || (y >= 303 && y % 2 == 1);
    EXPECT_EQ(raw(screen, 2, y), code(copied ? NEW : SHOWN, 2, y)) << "row " << y;
  }
}

TEST_P(Fades, BlindsOpenEveryStripeFromItsEdge) {
  struct Case { int direction, stripes, duration; } cases[] = {
      {1, 4, 4}, {2, 4, 4}, {3, 3, 5}, {4, 3, 5}, {1, 7, 2}, {2, 30, 1},
      {1, 0, 3}, {4, -1, 3},  // fewer than one stripe: one
      {5, 4, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << k.direction << " stripes " << k.stripes);
    fill(screen, SHOWN);
    expected = grab(screen);
    class fade f;
    f.type = 9, f.direction = k.direction, f.distance_a = k.stripes, f.duration = k.duration;
    f.start();
    int stripes = k.stripes < 1 ? 1 : k.stripes;
    // The integer division may leave lines over: 4 stripes of 7 rows cover 28 of 30, and 3 stripes
    // of 13 columns cover 39 of 40.
    int D = k.direction <= 2 ? H : W, S = D / stripes;
    for (int c = 1; c <= k.duration + 1; ++c) {
      f.maluj();
      int d = (int)((float)c * ((float)S / (float)k.duration));
      if (d > S) d = S;
      // The loop goes one stripe further than asked, so the leftover lines open as a cut-off
      // stripe; paste() clips what falls outside. Direction 2 doesn't have this extra stripe: with
      // 4 stripes its last one ends at row 2, and rows 0 and 1 keep what the display showed.
      for (int i = 0; i <= stripes; ++i) {
        if (k.direction == 1) paste(0, i * S, W, d, 0, i * S);
        if (k.direction == 2 && i < stripes) paste(0, H - i * S - d, W, d, 0, H - i * S - d);
        if (k.direction == 3) paste(i * S, 0, d, H, i * S, 0);
        if (k.direction == 4) paste(W - i * S - d, 0, d, H, W - i * S - d, 0);
      }
      expect_screen(expected, frame_name(c));
    }
  }
}

TEST_P(Fades, BlindsOn320RowsMakeStripes16RowsApart) {
  open(4, 320);
  for (int direction : {1, 2}) {
    fill(screen, SHOWN);
    class fade f;
    f.type = 9, f.direction = direction, f.distance_a = 20, f.duration = 16;
    f.start();
    f.maluj();  // one row of each stripe
    for (int y = 0; y < 320; ++y) {
      bool copied = direction == 1 ? y % 16 == 0 : y % 16 == 15;
      EXPECT_EQ(raw(screen, 1, y), code(copied ? NEW : SHOWN, 1, y)) << "row " << y;
    }
  }
}

TEST_P(Fades, DirectionsAnEffectDoesNotKnowDrawOnlyItsBase) {
  // old_picture is true for types 2, 4 and 6, which draw layer 0 first in each frame, so that
  // layer remains when the direction selects nothing. The others build on the display and leave it
  // alone. Type 8 knows directions 1 and 3 only, although start() works out a step for 2 and 4 as
  // well.
  struct Case { int type, direction; bool old_picture; } cases[] = {
      {8, 2, false}, {8, 4, false}, {7, 5, false}, {7, 0, false}, {9, 6, false},
      {5, 9, false}, {5, 0, false}, {2, 9, true},  {4, 0, true},  {6, 9, true},
      {0, 1, false}, {10, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " direction " << k.direction);
    fill(screen, SHOWN);
    class fade f;
    f.type = k.type, f.direction = k.direction, f.duration = 2, f.distance_a = 5;
    f.zoom_x = f.zoom_y = 0.5;
    Picture shown = grab(screen);
    f.start();
    for (int c = 1; c <= 3; ++c) {
      f.maluj();
      expect_screen(k.old_picture ? old_picture() : shown, frame_name(c));
    }
    EXPECT_EQ(f.finished, 1);
  }
}

TEST_P(Fades, SettingFinishedStopsTheDrawingAtOnce) {
  for (int type = 1; type <= 9; ++type) {
    SCOPED_TRACE(type);
    class fade f;
    f.type = type, f.duration = 6, f.distance_a = 3;
    f.start();
    f.maluj();
    f.maluj();
    // The caller may end an effect halfway by setting the flag. Later calls must then draw
    // nothing, not even the closing frame, and must not clear the flag.
    f.finished = 1;
    fill(screen, SHOWN);
    Picture shown = grab(screen);
    f.maluj();
    f.maluj();
    expect_screen(shown, "after finishing early");
    EXPECT_EQ(f.finished, 1);
  }
}

TEST_P(Fades, StartingAgainRepeatsTheEffect) {
  class fade f;
  f.type = 2, f.direction = 5, f.distance_a = 10, f.distance_b = 6, f.duration = 3;
  f.start();
  f.maluj();
  Picture first = grab(screen);
  f.maluj();
  f.start();  // also while running
  // Removes the second frame from the display, so the match with `first` comes from the new frame
  // and not from leftovers.
  fill(screen, SHOWN);
  f.maluj();
  expect_screen(first, "frame 1 again");
  // start() sets the counter back to 1 and the one call since then raised it to 2; without the
  // reset it would be 4.
  EXPECT_EQ(f.counter, 2);
}

TEST_P(Fades, NoFramesIsOneFrame) {
  class fade f;
  f.type = 1, f.duration = 0;
  f.start();
  f.maluj();
  EXPECT_EQ(screen2[1]->format->alpha, 255);
  EXPECT_EQ(f.finished, 0);
  f.maluj();
  EXPECT_EQ(f.finished, 1);
  expect_screen(grab(screen2[1]), "end");
}

// Layer 1 as the earlier transitions may have left it, or with a colour key.
enum LayerState { PLAIN, OPAQUE_ALPHA, HALF_ALPHA, KEYED };
void set_state(SDL_Surface* layer, LayerState state) {
  // Alpha and colour key are both cleared first, since the states are applied one after another to
  // the same layer and would add up otherwise. The key is the value of pixel (3, 2), so at least
  // one pixel is transparent; fill or scramble the layer before calling this, or the key may match
  // nothing.
  SDL_SetAlpha(layer, 0, 255);
  SDL_SetColorKey(layer, 0, 0);
  if (state == OPAQUE_ALPHA) SDL_SetAlpha(layer, SDL_SRCALPHA, 255);
  if (state == HALF_ALPHA) SDL_SetAlpha(layer, SDL_SRCALPHA, 100);
  if (state == KEYED) SDL_SetColorKey(layer, SDL_SRCCOLORKEY, raw(layer, 3, 2));
}

TEST_P(Fades, ZoomedLayerEqualsZoomSurfaceForAnyFactorAndLayer) {
  // The range goes past both ends: 0.0 and 0.001 ask for less than one pixel of 40, and 1.3 for
  // more than the full size. All pairs are tried, as width and height scale separately.
  const double factors[] = {0.0, 0.001, 0.1, 0.25, 1.0 / 3, 0.5, 0.77, 0.999, 1.0, 1.3};
  // At 16 bits a row of 37 pixels takes 74 bytes, which SDL pads to 76, so code that steps through
  // a layer without its pitch fails on the second size.
  for (auto size : {std::make_pair(40, 30), std::make_pair(37, 23)}) {
    open(size.first, size.second);
    for (LayerState state : {PLAIN, OPAQUE_ALPHA, HALF_ALPHA, KEYED}) {
      set_state(screen2[1], state);
      for (double fx : factors)
        for (double fy : factors) {
          std::string what = testing::PrintToString(size) + " state " + std::to_string(state) +
                             " factors " + std::to_string(fx) + " " + std::to_string(fy);
          EXPECT_TRUE(zoom_into_layer2(fx, fy)) << what;
          SDL_FreeSurface(expect_zoomed(fx, fy, what));
          if (HasFailure()) return;
        }
    }
  }
}

TEST_P(Fades, ZoomOverEveryKindOfLayerDrawsAsSdl) {
  for (LayerState state : {PLAIN, OPAQUE_ALPHA, HALF_ALPHA, KEYED}) {
    SCOPED_TRACE(state);
    set_state(screen2[1], state);
    class fade f;
    f.type = 6, f.direction = 5, f.distance_a = 9, f.distance_b = 14, f.duration = 3;
    f.zoom_x = 0.2, f.zoom_y = 0.6;
    f.start();
    for (int c = 1; c <= 4; ++c) {
      f.maluj();
      float zx = (float)c * f.zoom_step_x, zy = (float)c * f.zoom_step_y;
      double fx = zx > 1.0 - 0.2 ? 1.0 : 0.2 + zx, fy = zy > 1.0 - 0.6 ? 1.0 : 0.6 + zy;
      SDL_Surface* want = expect_zoomed(fx, fy, frame_name(c));
      ASSERT_NE(want, nullptr);
      // Slide distances are 3 and 6 of 9 rows, 4 and 9 of 14 columns. From frame 3 on the whole
      // distances are used directly, as 3 * (14 / 3) in float could fall just below 14 and be cut
      // to 13.
      int a = c >= 3 ? 9 : (int)((float)c * 3.0f), b = c >= 3 ? 14 : (int)((float)c * (14.0f / 3));
      expect_screen(over_old(want, 14 - b, 9 - a), frame_name(c));
      SDL_FreeSurface(want);
    }
  }
}

// Pseudo-random pixel values, top bytes included.
void scramble(SDL_Surface* s, Uint32 seed) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      // A linear congruential step; unsigned overflow simply wraps. Its low bits repeat after a
      // short period, so higher bits are mixed into them by the shift, which matters at 16 bits
      // where just the low half is stored. The same seed gives the same picture, so a failure can
      // be repeated.
      seed = seed * 1664525u + 1013904223u;
      set_raw(s, x, y, seed ^ (seed >> 13));
    }
}

// A zoom whose rows end at the display's right edge, scaled so that each row
// is made by byte shuffles (over half as wide as layer 1) and written straight
// onto the display: what a row writes past its end is drawn over by the next
// row, and the last row writes nothing past the display; opaque and fading in.
TEST_P(Fades, ZoomRowsEndingAtTheRightEdgeDrawAsSdl) {
  open(200, 24);
  scramble(screen2[0], 31);
  scramble(screen2[1], 32);
  for (int zoom_alpha : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "alpha " << zoom_alpha);
    class fade f;
    f.type = 6, f.direction = 5, f.distance_a = 0, f.distance_b = 100, f.duration = 4;
    f.zoom_x = 0.5, f.zoom_y = 1.0, f.zoom_alpha = zoom_alpha;
    f.start();
    const int alphas[] = {63, 127, 191, 255};
    for (int c = 1; c <= 4; ++c) {
      f.maluj();
      SDL_Surface* want = expect_zoomed(0.5 + 0.125 * c, 1.0, frame_name(c),
                                        zoom_alpha ? alphas[c - 1] : 255);
      ASSERT_NE(want, nullptr);
      ASSERT_EQ(100 - 25 * c + want->w, W) << frame_name(c);  // the rows end at the edge
      if (zoom_alpha) SDL_SetAlpha(want, SDL_SRCALPHA, alphas[c - 1]);
      expect_screen(over_old(want, 100 - 25 * c, 0), frame_name(c));
      SDL_FreeSurface(want);
    }
  }
}

// zoomSurface's picture at factors 1.0 is layer 1 itself: at 32 bits the
// same pixel values, at 16 bits what SDL's blit makes of them in RGBA (the
// conversion zoomSurface itself makes first), in every state a layer may be in.
TEST_P(Fades, FullSizeZoomIsLayer1UnscaledInEveryState) {
  for (auto size : {std::make_pair(40, 30), std::make_pair(37, 23)}) {
    open(size.first, size.second);
    scramble(screen2[1], 11);
    for (LayerState state : {PLAIN, OPAQUE_ALPHA, HALF_ALPHA, KEYED}) {
      SCOPED_TRACE(testing::Message() << W << "x" << H << " state " << state);
      set_state(screen2[1], state);
      SDL_Surface* z = zoomSurface(screen2[1], 1.0, 1.0, SMOOTHING_OFF);
      ASSERT_NE(z, nullptr);
      ASSERT_EQ(z->w, W);
      ASSERT_EQ(z->h, H);
      ASSERT_EQ(z->format->BitsPerPixel, 32);
      SDL_Surface* want = screen2[1];
      // At 32 bits the layer itself is the reference, and its alpha and key must not matter. At 16
      // bits the blit does honour them: it draws onto a new, zeroed surface, so keyed pixels stay
      // 0 and a half-transparent layer is blended with zeros.
      if (GetParam() == 16) {
        want = SDL_CreateRGBSurface(SDL_SWSURFACE, W, H, 32, z->format->Rmask, z->format->Gmask,
                                    z->format->Bmask, z->format->Amask);
        ASSERT_NE(want, nullptr);
        SDL_BlitSurface(screen2[1], nullptr, want, nullptr);
      }
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(raw(z, x, y), raw(want, x, y)) << x << "," << y;
      // At 32 bits `want` is layer 1 itself, which the following states still need, so only the
      // separate surface is freed.
      if (want != screen2[1]) SDL_FreeSurface(want);
      SDL_FreeSurface(z);
      EXPECT_TRUE(zoom_into_layer2(1.0, 1.0));
      SDL_FreeSurface(expect_zoomed(1.0, 1.0, "full size"));
    }
  }
}

// Every 16-bit value (and varied 32-bit ones) through the scaling, unscaled
// and scaled, as zoomSurface converts it.
TEST_P(Fades, ZoomConvertsEveryPixelValueAsZoomSurface) {
  open(256, 256);
  if (GetParam() == 16)
    for (int v = 0; v < 65536; ++v) set_raw(screen2[1], v & 255, v >> 8, (Uint32)v);
  else
    scramble(screen2[1], 12);
  for (auto f : {std::make_pair(1.0, 1.0), std::make_pair(1.0, 0.5), std::make_pair(0.7, 1.0)}) {
    std::string what = "factors " + testing::PrintToString(f);
    EXPECT_TRUE(zoom_into_layer2(f.first, f.second)) << what;
    SDL_FreeSurface(expect_zoomed(f.first, f.second, what));
  }
}

// What the zoom draws for every 16-bit value (and varied 32-bit ones), scaled
// and unscaled, over old pictures of every kind, is what SDL draws for
// zoomSurface's picture: the tables worked out beforehand by prepare_fades
// (as the game does at start-up) hold for every value and every background.
TEST_P(Fades, ZoomDrawsEveryPixelValueAsSdlOverAnyOldPicture) {
  open(256, 256);
  if (GetParam() == 16)
    for (int v = 0; v < 65536; ++v) set_raw(screen2[1], v & 255, v >> 8, (Uint32)v);
  else
    scramble(screen2[1], 15);
  prepare_fades();
  // Three backgrounds: all bits clear, all bits set, and scrambled, so that blending is tried at
  // both ends of each channel and in between.
  for (Uint32 seed : {0u, 1u, 2u}) {
    if (seed == 0)
      SDL_FillRect(screen2[0], nullptr, 0);
    else if (seed == 1)
      SDL_FillRect(screen2[0], nullptr, 0xffffffff);
    else
      scramble(screen2[0], 16);
    for (double start : {1.0, 0.5}) {
      SCOPED_TRACE(testing::Message() << "old picture " << seed << " zoom from " << start);
      class fade f;
      f.type = 6, f.direction = 1, f.distance_a = 0, f.distance_b = 0, f.duration = 2;
      f.zoom_x = f.zoom_y = start, f.zoom_alpha = 0;
      f.start();
      f.maluj();
      // Frame 1 of 2 has covered half of the way to full size: from 0.5 the factor is 0.75, from
      // 1.0 it stays 1.0.
      double factor = start + (1.0 - start) / 2;
      SDL_Surface* want = expect_zoomed(factor, factor, "frame 1");
      ASSERT_NE(want, nullptr);
      expect_screen(over_old(want, 0, 0), "frame 1");
      SDL_FreeSurface(want);
      if (HasFailure()) return;
    }
  }
}

// The game leaves layer 2 alone and draws the zoom straight from layer 1:
// every frame is still what SDL draws for layer 0 and zoomSurface's picture
// (with its alpha) at the slide position, for the level banner's zoom, the
// background's, an opaque one and one without a slide, over layers of every
// kind, from a narrow picture (short runs of columns) to a wide one.
TEST_P(Fades, ZoomWithoutLayer2DrawsAsZoomSurfaceAndBlit) {
  struct Zoom { const char* name; int direction, da, db; double zx, zy; int alpha; } zooms[] = {
      {"banner", 5, 30, 30, 0.0, 1.0, 1},
      {"background", 1, 27, 2, 0.0, 0.0, 1},
      {"opaque", 8, 11, 7, 0.3, 0.6, 0},
      {"no slide", 9, 5, 5, 0.0, 0.0, 1},
  };
  keep_zoomed_layer(false);
  for (auto size : {std::make_pair(37, 23), std::make_pair(160, 120)})
    for (LayerState state : {PLAIN, OPAQUE_ALPHA, HALF_ALPHA, KEYED})
      for (const Zoom& z : zooms) {
        open(size.first, size.second);
        scramble(screen2[0], 21);
        scramble(screen2[1], 22);
        set_state(screen2[1], state);
        SDL_Surface* layer2 = screen2[2];
        Picture layer2_before = grab(layer2);
        class fade f;
        f.type = 6, f.direction = z.direction, f.distance_a = z.da, f.distance_b = z.db;
        f.duration = 6, f.zoom_x = z.zx, f.zoom_y = z.zy, f.zoom_alpha = z.alpha;
        f.start();
        for (int c = 1; c <= 7; ++c) {
          SCOPED_TRACE(testing::Message() << W << "x" << H << " state " << state << " " << z.name
                                          << " " << frame_name(c));
          f.maluj();
          float fc = (float)c;
          double zx = fc * f.zoom_step_x, zy = fc * f.zoom_step_y;
          if (zx > 1.0 - z.zx) zx = 1.0 - z.zx;
          if (zy > 1.0 - z.zy) zy = 1.0 - z.zy;
          SDL_Surface* want = zoomSurface(screen2[1], z.zx + zx, z.zy + zy, SMOOTHING_OFF);
          ASSERT_NE(want, nullptr);
          if (z.alpha) SDL_SetAlpha(want, SDL_SRCALPHA, (Uint8)std::min((int)(fc * f.alpha_step), 255));
          int a = std::min((int)(fc * f.step_a), z.da), b = std::min((int)(fc * f.step_b), z.db);
          if (z.direction == 9)
            expect_screen(old_picture(), "");
          else if (z.direction == 1)
            expect_screen(over_old(want, 0, z.da - a), "");
          else if (z.direction == 5)
            expect_screen(over_old(want, z.db - b, z.da - a), "");
          else
            expect_screen(over_old(want, a - z.da, b - z.db), "");
          SDL_FreeSurface(want);
          if (HasFailure()) {
            keep_zoomed_layer(true);
            return;
          }
        }
        // A keyed or half-transparent 16-bit layer becomes an RGBA picture
        // that shows layer 0 through it: SDL draws that one from the picture.
        if (GetParam() == 16 && (state == KEYED || state == HALF_ALPHA)) continue;
        // The library over SDL 2 blends by sums of its own: a fading zoom is
        // made in layer 2 there and drawn by SDL.
        if (over_sdl2() && z.alpha && z.direction != 9) continue;
        EXPECT_EQ(screen2[2], layer2);
        EXPECT_TRUE(grab(screen2[2]).px == layer2_before.px) << "layer 2 was drawn into";
      }
  keep_zoomed_layer(true);
}

// A zoom at full size from the first frame: layer 1 slides in, fading or not,
// and each frame is what SDL draws for layer 0, zoomSurface's picture, its
// alpha and the blit at the slide position, up to the end of the slide.
TEST_P(Fades, FullSizeZoomDrawsAsZoomSurfaceAndBlit) {
  for (auto size : {std::make_pair(40, 30), std::make_pair(37, 23)})
    for (LayerState state : {PLAIN, OPAQUE_ALPHA, HALF_ALPHA, KEYED}) {
      open(size.first, size.second);
      scramble(screen2[0], 13);
      scramble(screen2[1], 14);
      // Comes after the scrambling, because the KEYED state takes its key from a pixel of the
      // layer.
      set_state(screen2[1], state);
      for (int zoom_alpha : {0, 1})
        for (const Slide& s : slides) {
          SCOPED_TRACE(testing::Message() << W << "x" << H << " state " << state << " direction "
                                          << s.direction << " alpha " << zoom_alpha);
          class fade f;
          f.type = 6, f.direction = s.direction, f.distance_a = 12, f.distance_b = 8;
          f.duration = 4, f.zoom_x = f.zoom_y = 1.0, f.zoom_alpha = zoom_alpha;
          f.start();
          const int alphas[] = {63, 127, 191, 255, 255};
          for (int c = 1; c <= 5; ++c) {
            f.maluj();
            int alpha = zoom_alpha ? alphas[c - 1] : 255;
            SDL_Surface* want = expect_zoomed(1.0, 1.0, frame_name(c), alpha);
            ASSERT_NE(want, nullptr);
            if (zoom_alpha) SDL_SetAlpha(want, SDL_SRCALPHA, (Uint8)alpha);
            expect_screen(over_old(want, s.x[c - 1], s.y[c - 1]), frame_name(c));
            SDL_FreeSurface(want);
            if (HasFailure()) return;
          }
        }
    }
}

TEST_P(Fades, CrossFadeEqualsSdlAtEveryAlpha) {
  scramble(screen2[0], 1);
  scramble(screen2[1], 2);
  class fade f;
  f.type = 1, f.duration = 255;  // the alpha is the frame's number
  f.start();
  // The step is 255 / 255 = 1, so frames 1 to 255 pass through each alpha above 0 once, and frame
  // 256 is the closing one, held at 255.
  for (int c = 1; c <= 256; ++c) {
    f.maluj();
    ASSERT_EQ(screen2[1]->format->alpha, c > 255 ? 255 : c);
    expect_screen(over_old(screen2[1], 0, 0), frame_name(c));
    if (HasFailure()) return;
  }
}

TEST_P(Fades, FadeSlideEqualsSdlOnVariedPictures) {
  scramble(screen2[0], 3);
  scramble(screen2[1], 4);
  for (int direction = 1; direction <= 8; ++direction) {
    class fade f;
    f.type = 2, f.direction = direction, f.distance_a = 33, f.distance_b = 17, f.duration = 7;
    f.start();
    for (int c = 1; c <= 8; ++c) {
      f.maluj();
      // Frame 1 gives 4 of 33 and 2 of 17. From frame 7 the full distances are written out, since
      // 7 * (33 / 7) in float may end just under 33 and lose a whole pixel when cut.
      int a = c >= 7 ? 33 : (int)((float)c * (33.0f / 7)), b = c >= 7 ? 17 : (int)((float)c * (17.0f / 7));
      int x = 0, y = 0;
      switch (direction) {
        case 1: y = 33 - a; break;
        case 2: y = a - 33; break;
        case 3: x = 33 - a; break;
        case 4: x = a - 33; break;
        case 5: x = 17 - b, y = 33 - a; break;
        case 6: x = 17 - b, y = a - 33; break;
        case 7: x = 33 - a, y = b - 17; break;
        case 8: x = a - 33, y = b - 17; break;
      }
      expect_screen(over_old(screen2[1], x, y), "direction " + std::to_string(direction) + " " +
                                                    frame_name(c));
    }
  }
}

// A processor without AVX2 or SSSE3 draws with the plain loops: every frame
// of a cross-fade, a fading slide and fading zooms (across every kind of
// layer, on a display whose rows end between register widths) is the same
// with them as with the wider registers, which the tests above hold to SDL.
TEST_P(Fades, PlainLoopsDrawAsTheWideRegisters) {
  open(203, 61);
  keep_zoomed_layer(false);
  auto frames = [&](bool wide) {
    use_wide_registers(wide);
    std::vector<std::vector<Uint32>> shown;
    for (LayerState state : {PLAIN, OPAQUE_ALPHA, HALF_ALPHA, KEYED}) {
      scramble(screen2[0], 31);
      scramble(screen2[1], 32);
      set_state(screen2[1], state);
      class fade effects[4];
      effects[0].type = 1, effects[0].duration = 9;
      effects[1].type = 2, effects[1].direction = 6, effects[1].distance_a = 25,
      effects[1].distance_b = 40, effects[1].duration = 5;
      for (int z = 2; z < 4; ++z) {
        effects[z].type = 6, effects[z].direction = z == 2 ? 5 : 1, effects[z].duration = 6;
        effects[z].distance_a = 20, effects[z].distance_b = 30, effects[z].zoom_alpha = 1;
        effects[z].zoom_x = z == 2 ? 0.3 : 0.93, effects[z].zoom_y = z == 2 ? 0.45 : 0.71;
      }
      for (class fade& f : effects) {
        f.start();
        for (int c = 0; c <= f.duration; ++c) {
          f.maluj();
          std::vector<Uint32> px = grab(screen).px;
          for (Uint32& v : px) v = ::shown(screen, v);  // the colours, not the spare byte
          shown.push_back(px);
        }
      }
    }
    return shown;
  };
  std::vector<std::vector<Uint32>> wide = frames(true), plain = frames(false);
  use_wide_registers(true);
  keep_zoomed_layer(true);
  ASSERT_EQ(wide.size(), plain.size());
  int differ = 0;
  for (size_t i = 0; i < wide.size(); ++i)
    if (wide[i] != plain[i] && differ++ < 4) ADD_FAILURE() << "frame " << i << " differs";
  EXPECT_EQ(differ, 0);
}

TEST_P(Fades, UnusualLayersAndClippingDrawAsSdl) {
  scramble(screen2[0], 5);
  scramble(screen2[1], 6);
  SDL_Rect clip = {5, 4, 20, 10};
  struct Case { const char* what; bool clip; bool key0; bool key1; } cases[] = {
      {"clipped display", true, false, false},
      {"keyed layer 0", false, true, false},
      {"keyed layer 1", false, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fill(screen, SHOWN);
    SDL_SetColorKey(screen2[0], k.key0 ? SDL_SRCCOLORKEY : 0, raw(screen2[0], 1, 1));
    SDL_SetColorKey(screen2[1], k.key1 ? SDL_SRCCOLORKEY : 0, raw(screen2[1], 2, 2));
    SDL_SetClipRect(screen, k.clip ? &clip : nullptr);
    for (int type : {1, 2}) {
      class fade f;
      f.type = type, f.direction = 3, f.distance_a = 10, f.duration = 4;
      f.start();
      f.maluj();
      // What SDL draws: from the display as it was, through the same clipping.
      SDL_Surface* ref = SDL_DisplayFormat(screen);
      SDL_SetClipRect(ref, nullptr);
      // over_old() can't serve here. Outside the clip rectangle and under the key of layer 0 the
      // display keeps its earlier pixels, so the reference has to start from SHOWN and not from
      // the display that maluj() has already drawn on.
      fill(ref, SHOWN);
      SDL_SetClipRect(ref, k.clip ? &clip : nullptr);
      SDL_BlitSurface(screen2[0], nullptr, ref, nullptr);
      SDL_Rect to = {(Sint16)(type == 2 ? 8 : 0), 0, 0, 0};  // slid in by 2 of 10
      SDL_BlitSurface(screen2[1], nullptr, ref, &to);
      expect_screen(grab(ref), "type " + std::to_string(type));
      SDL_FreeSurface(ref);
      fill(screen, SHOWN);
    }
  }
  SDL_SetClipRect(screen, nullptr);
}

TEST_P(Fades, UnrollOverAHalfTransparentLayerBlendsEveryCopy) {
  scramble(screen2[1], 7);
  SDL_SetAlpha(screen2[1], SDL_SRCALPHA, 100);
  for (int direction = 1; direction <= 4; ++direction) {
    SCOPED_TRACE(direction);
    scramble(screen, 8);
    // One reference lasts for all four frames of a direction, because each frame blends onto the
    // result of the one before.
    SDL_Surface* ref = SDL_DisplayFormat(screen);
    SDL_BlitSurface(screen, nullptr, ref, nullptr);
    class fade f;
    f.type = 7, f.direction = direction, f.duration = 3;
    f.start();
    for (int c = 1; c <= 4; ++c) {
      f.maluj();
      // The copies as the game's rules list them, blended one over another.
      int D = direction <= 2 ? H : W, d = (int)((float)c * ((float)D / 3));
      if (d > D) d = D;
      auto copy = [&](int sx, int sy, int w, int h, int dx, int dy) {
        SDL_Rect from = {(Sint16)sx, (Sint16)sy, (Uint16)w, (Uint16)h};
        SDL_Rect to = {(Sint16)dx, (Sint16)dy, 0, 0};
        SDL_BlitSurface(screen2[1], &from, ref, &to);
      };
      if (direction == 1) {
        copy(0, 0, W, d, 0, 0);
        // The copies are d rows high, not one, and overlap. Opaque, each would hide all but the
        // first row of the one before, leaving the stretched row of unroll_expected(); half
        // transparent, each overlap stays visible, so the height, number and order of the copies
        // all count. SDL cuts a copy that reaches past the layer or the display.
        for (int r = d; r < H; ++r) copy(0, d, W, d, 0, r);
      } else if (direction == 2) {
        copy(0, H - d, W, H, 0, H - d);
        // Runs up to and including H - d: the copies reach into the revealed strip, and the last
        // one puts its rows back in place. With an opaque layer that restores the strip, here it
        // blends it once more.
        for (int r = 0; r <= H - d; ++r) copy(0, H - d, W, H - d, 0, r);
      } else if (direction == 3) {
        copy(0, 0, d, H, 0, 0);
        for (int r = d; r < W; ++r) copy(d, 0, d, H, r, 0);
      } else {
        copy(W - d, 0, W, H, W - d, 0);
        for (int r = 0; r <= W - d; ++r) copy(W - d, 0, W - d, H, r, 0);
      }
      expect_screen(grab(ref), frame_name(c));
    }
    SDL_FreeSurface(ref);
  }
}

// Each TEST_P runs once per depth, with names ending in 16bpp or 32bpp. raw() and set_raw() handle
// 2 and 4 bytes per pixel, so a depth of 24 could not be added here without changing them.
INSTANTIATE_TEST_SUITE_P(Depths, Fades, testing::Values(16, 32),
                         [](const testing::TestParamInfo<int>& i) {
                           return std::to_string(i.param) + "bpp";
                         });

}  // namespace
