// SPDX-License-Identifier: GPL-3.0-or-later
// Unchanged frames: a frame that repeats the last one is neither drawn nor
// flipped, and the display holds exactly what drawing everything makes.
#include "gfx/frames.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "gfx/blit.h"
#include "tests/support/display.h"
#include "tests/support/program.h"

namespace {

class Frames : public DisplayTest {
 protected:
  SDL_Surface* picture = nullptr;
  SDL_Surface* keyed = nullptr;

  void SetUp() override {
    picture = solid(240, 320, 0x203040);
    keyed = solid(16, 16, 0xff00ff);
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) ((Uint32*)((Uint8*)keyed->pixels + y * keyed->pitch))[x] = 0xc0a080;
    SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, 0xff00ff);
    SDL_FillRect(screen, nullptr, 0);
    skip_unchanged_frames(true);
  }
  void TearDown() override {
    skip_unchanged_frames(false);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(keyed);
  }

  static SDL_Surface* solid(int w, int h, Uint32 colour) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, screen->format->Rmask,
                                          screen->format->Gmask, screen->format->Bmask, 0);
    SDL_FillRect(s, nullptr, colour);
    return s;
  }
  static void copy(SDL_Surface* from, int x, int y) {
    SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
    blit_surface(from, nullptr, screen, &to);
  }
  static std::vector<Uint8> shown() {
    const Uint8* p = (const Uint8*)screen->pixels;
    return std::vector<Uint8>(p, p + (size_t)screen->h * screen->pitch);
  }
  // The background and the keyed square at (x, y), with alpha `alpha`.
  void frame(int x, int y, int alpha = 255) {
    copy(picture, 0, 0);
    SDL_SetAlpha(keyed, alpha < 255 ? SDL_SRCALPHA : 0, (Uint8)alpha);
    copy(keyed, x, y);
    SDL_SetAlpha(keyed, 0, 255);
    flip();
    frame_finished();
  }
  // What the same drawing makes over the display as it is, drawn by SDL on a
  // copy of it (the frames are not told of that).
  std::vector<Uint8> drawn_alone(int x, int y, int alpha = 255, bool background = true) {
    SDL_Surface* ref = solid(240, 320, 0);
    std::vector<Uint8> before = shown();
    memcpy(ref->pixels, before.data(), before.size());
    if (background) SDL_BlitSurface(picture, nullptr, ref, nullptr);
    SDL_SetAlpha(keyed, alpha < 255 ? SDL_SRCALPHA : 0, (Uint8)alpha);
    SDL_Rect at = {(Sint16)x, (Sint16)y, 0, 0};
    SDL_BlitSurface(keyed, nullptr, ref, &at);
    SDL_SetAlpha(keyed, 0, 255);
    const Uint8* p = (const Uint8*)ref->pixels;
    std::vector<Uint8> want(p, p + before.size());
    SDL_FreeSurface(ref);
    return want;
  }
};

TEST_F(Frames, FromTheFourthFrameOfOneDrawingFramesAreSkipped) {
  unsigned long at_start = frames_skipped();
  // The second frame shows the drawing repeats, the third that the picture does.
  for (int i = 0; i < 3; ++i) {
    frame(10, 10);
    EXPECT_FALSE(last_frame_skipped()) << "frame " << i + 1;
  }
  std::vector<Uint8> want = shown();
  for (int i = 0; i < 5; ++i) {
    frame(10, 10);
    EXPECT_TRUE(last_frame_skipped()) << "frame " << i + 4;
    EXPECT_EQ(shown(), want);
  }
  EXPECT_EQ(frames_skipped() - at_start, 5u);
}

// The frame that differs comes after held draws: those are drawn first, with
// the alpha they were given, so the display is what drawing them all makes.
TEST_F(Frames, ADifferingFrameDrawsWhatWasHeldBack) {
  struct Case { const char* name; int held_alpha, x, y, alpha; } cases[] = {
      {"the square moves", 255, 50, 60, 255},
      {"the square fades", 255, 10, 10, 128},
      {"the faded square fades further", 100, 10, 10, 180},
      {"the square moves off the display", 255, 235, 316, 255},
  };
  for (const Case& c : cases) {
    SDL_FillRect(screen, nullptr, 0);
    skip_unchanged_frames(true);
    for (int i = 0; i < 4; ++i) frame(10, 10, c.held_alpha);
    ASSERT_TRUE(last_frame_skipped()) << c.name;
    std::vector<Uint8> want = drawn_alone(c.x, c.y, c.alpha);
    frame(c.x, c.y, c.alpha);
    EXPECT_FALSE(last_frame_skipped()) << c.name;
    EXPECT_EQ(shown(), want) << c.name;
  }
}

// A frame whose drawing keeps changing the display is never skipped: the
// half-transparent square over itself darkens further every frame.
TEST_F(Frames, ADrawingThatChangesTheDisplayIsNotSkipped) {
  for (int i = 0; i < 6; ++i) {
    std::vector<Uint8> want = drawn_alone(10, 10, 128, false);
    SDL_SetAlpha(keyed, SDL_SRCALPHA, 128);
    copy(keyed, 10, 10);
    SDL_SetAlpha(keyed, 0, 255);
    flip();
    frame_finished();
    EXPECT_FALSE(last_frame_skipped()) << "frame " << i + 1;
    EXPECT_EQ(shown(), want) << "frame " << i + 1;
  }
}

// A picture changed between frames (a layer written, a sprite loaded) makes
// the next frame a new one, even with the same list of draws.
TEST_F(Frames, AChangedPictureIsDrawnAgain) {
  for (int i = 0; i < 4; ++i) frame(10, 10);
  ASSERT_TRUE(last_frame_skipped());
  SDL_Surface* other = solid(240, 320, 0x405060);
  SDL_Rect at = {0, 0, 0, 0};
  blit_surface(other, nullptr, picture, &at);  // the game writes pictures through this
  SDL_FreeSurface(other);
  std::vector<Uint8> want = drawn_alone(10, 10);
  frame(10, 10);
  EXPECT_FALSE(last_frame_skipped());
  EXPECT_EQ(shown(), want);
}

// Reading the display, writing it directly, or a frame that ends without a
// flip: what was held back is drawn first.
TEST_F(Frames, ReadingTheDisplayDrawsWhatWasHeldBack) {
  SDL_Surface* layer = solid(240, 320, 0);
  for (int i = 0; i < 4; ++i) frame(10, 10);
  ASSERT_TRUE(last_frame_skipped());
  SDL_FillRect(screen, nullptr, 0x111111);  // what a held frame must draw over
  copy(picture, 0, 0);
  copy(keyed, 10, 10);
  SDL_Rect at = {0, 0, 0, 0};
  blit_surface(screen, nullptr, layer, &at);
  std::vector<Uint8> want = drawn_alone(10, 10);
  EXPECT_EQ(0, memcmp(layer->pixels, want.data(), want.size())) << "the copy missed held draws";
  frame_finished();  // no flip: the frame drew what it held
  EXPECT_EQ(shown(), want);
  SDL_FreeSurface(layer);
}

TEST_F(Frames, FillsAreHeldBackLikeCopies) {
  auto filled = [&] {
    copy(picture, 0, 0);
    SDL_Rect r = {20, 30, 40, 5};
    fill_display(&r, 0xffffff);
    flip();
    frame_finished();
  };
  for (int i = 0; i < 4; ++i) filled();
  EXPECT_TRUE(last_frame_skipped());
  std::vector<Uint8> want = drawn_alone(10, 10);
  frame(10, 10);
  EXPECT_EQ(shown(), want) << "the fill was drawn over, as the frame draws it";
}

TEST_F(Frames, OffDrawsEveryFrame) {
  skip_unchanged_frames(false);
  unsigned long at_start = frames_skipped();
  for (int i = 0; i < 5; ++i) frame(10, 10);
  EXPECT_EQ(frames_skipped(), at_start);
}

// The whole program: standing in the menu and on a level at rest, frames are
// skipped, and every frame's picture and the trace are what drawing every
// frame makes.
TEST(FramesProgram, IdleFramesAreSkippedAndShowTheSamePictures) {
  std::string script = "100 key return\n101 keyup return\n300 key right\n301 keyup right\n";
  const int FRAMES = 360;
  for (int f = 1; f <= FRAMES; ++f) script += std::to_string(f) + " shot f" + std::to_string(f) + ".bmp\n";
  script += std::to_string(FRAMES) + " end\n";
  std::vector<std::string> pictures[2];
  std::string traces[2];
  int drawn[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    TempMedia media;
    media.write("config.tll", "1 1 240 320");
    media.write("opt.tll", "5 8 0 0 1");
    std::vector<std::string> extra = {"--frame-times", media.root() + "/times.txt"};
    if (run == 1) extra.push_back("--draw-every-frame");
    ProgramRun r = run_program(media, script, extra);
    ASSERT_EQ(r.status, 0) << r.err;
    traces[run] = r.trace_text;
    std::string times = media.read("../times.txt");
    for (size_t at = 0; at < times.size();) {
      size_t end = times.find('\n', at);
      std::string line = times.substr(at, end - at);
      drawn[run] += line.size() > 1 && line.back() == '1';
      at = end == std::string::npos ? times.size() : end + 1;
    }
    for (int f = 1; f <= FRAMES; ++f) pictures[run].push_back(media.read("../f" + std::to_string(f) + ".bmp"));
  }
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(drawn[1], FRAMES) << "--draw-every-frame draws them all";
  // The menu stands from about frame 40, the board from about 270: most of
  // those frames repeat.
  EXPECT_LT(drawn[0], FRAMES / 2) << "frames drawn of " << FRAMES;
  for (int f = 0; f < FRAMES; ++f) {
    ASSERT_FALSE(pictures[1][f].empty()) << "frame " << f + 1;
    EXPECT_TRUE(pictures[0][f] == pictures[1][f]) << "frame " << f + 1 << " differs";
  }
}

}  // namespace
