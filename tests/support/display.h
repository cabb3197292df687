// SPDX-License-Identifier: GPL-3.0-or-later
// A 240 x 320, 32-bit software display on SDL's dummy driver, opened once for
// a whole test suite: derive the suite's fixture from DisplayTest.
#pragma once
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include "gfx/video.h"

class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = SDL_SetVideoMode(240, 320, 32, SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    screen_width = 240;
    screen_height = 320;
  }
  static void TearDownTestSuite() {
    screen = nullptr;
    SDL_Quit();
  }
};
