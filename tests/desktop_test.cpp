// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's events on SDL's dummy driver: pointer motion, focus changes and
// wheel notches never take up the one event a frame, and the game counts as in
// front when it is shown with the keyboard. tests/x11_test.cpp shows the same
// on a real X window.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <cstdlib>
#include "app/input.h"
#include "app/main/app.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "gfx/video.h"
#include "platform/events.h"
#include "platform/pad.h"
#include "tests/support/events.h"

namespace {

// The game's own video start-up, so the event settings are the game's.
class DesktopEvents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::internal::CaptureStderr();  // the dummy display's "forced 16 bpp mode"
    open_video("Quindle", 240, 320, 0);
    testing::internal::GetCapturedStderr();
  }
  static void TearDownTestSuite() {
    free_screen2();
    SDL_Quit();
  }
  void SetUp() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    set_frame_period(50);  // frame_rate 20
    input = InputState{};
    reset_input();
    running = true;
  }
  static void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 0); }
  static SDL_Event key(Uint8 type, int sym) { return key_event(type, sym); }
  static SDL_Event button(Uint8 type, int b, int x, int y) { return button_event(type, x, y, b); }
  // Moves the pointer the way a driver reports it: SDL's own motion path,
  // which the dummy driver reaches through SDL_WarpMouse.
  static void move_pointer(int times) {
    for (int i = 0; i < times; ++i) SDL_WarpMouse((Uint16)(10 + i % 200), (Uint16)(20 + i % 2));
  }
};

// SDL's queue holds 127 events: 300 moves would fill it, and the key after them
// would be lost or wait 300 frames.
TEST_F(DesktopEvents, PointerMotionNeverReachesTheQueue) {
  for (int reopened = 0; reopened < 2; ++reopened) {
    SCOPED_TRACE(reopened ? "after re-opening the video mode" : "after opening it");
    if (reopened) {
      reopen_video("Quindle", 0);
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
    }
    reset_input();
    move_pointer(300);
    push(key(SDL_KEYDOWN, SDLK_RETURN));
    poll_input();
    EXPECT_EQ(key_down(KEY_FIRE), 1) << "the key is taken in the first frame";
    push(key(SDL_KEYUP, SDLK_RETURN));
    poll_input();
    EXPECT_EQ(input.keys[KEY_FIRE], 0);
  }
}

// A held button dragged across the window: the release is taken, so the click
// does not repeat and keys are read again.
TEST_F(DesktopEvents, ReleaseAfterADragIsTaken) {
  push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40));
  poll_input();
  ASSERT_TRUE(input.stylus_down);
  move_pointer(300);
  push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 41));
  poll_input();
  EXPECT_FALSE(input.stylus_down);
  EXPECT_EQ(input.click_x, 0);
  EXPECT_EQ(input.input_delay, 0);
}

// Events the game has no use for, queued before a key: the key is still taken
// in the first frame, and none of them touched the record.
TEST_F(DesktopEvents, MotionFocusAndWheelCostNoFrame) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 5;
  motion.motion.y = 6;
  SDL_Event focus{};
  focus.type = SDL_ACTIVEEVENT;
  focus.active.gain = 0;
  focus.active.state = SDL_APPMOUSEFOCUS;
  push(motion);
  push(focus);
  for (int b : {4, 5, 6, 7}) {
    push(button(SDL_MOUSEBUTTONDOWN, b, 50, 60));
    push(button(SDL_MOUSEBUTTONUP, b, 50, 60));
  }
  push(key(SDL_KEYDOWN, SDLK_DOWN));
  poll_input();
  EXPECT_EQ(key_down(KEY_DOWN), 1);
  EXPECT_FALSE(input.stylus_down);
  EXPECT_EQ(input.click_x, 0);
  EXPECT_EQ(input.press_x, 0);
  poll_input();
  SDL_Event left;
  EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_ALLEVENTS), 0) << "nothing left over";
}

// A gamepad's stick reports every small move, also inside its dead zone: such
// reports change no key and so, like pointer motion, cost no frame.
TEST_F(DesktopEvents, AStickInsideItsDeadZoneCostsNoFrame) {
  reset_pad();
  for (int i = 0; i < 100; ++i) {
    push(axis_event(i % 2, i * 50 - 2500));
  }
  push(key(SDL_KEYDOWN, SDLK_UP));
  poll_input();
  EXPECT_EQ(key_down(KEY_UP), 1) << "the key is taken in the first frame";
  push(key(SDL_KEYUP, SDLK_UP));
  poll_input();

  // Past the dead zone the stick is an arrow key, taken one event a frame.
  push(axis_event(0, PAD_DEAD_ZONE + 1000));
  push(key(SDL_KEYDOWN, SDLK_UP));
  poll_input();
  EXPECT_EQ(input.keys[KEY_RIGHT], 1);
  EXPECT_EQ(input.keys[KEY_UP], 0) << "the key waits for the next frame";
  reset_pad();
}

// A wheel notch is no tap: its press sets no click, and its release neither
// ends the input delay nor lifts a stylus that is really held.
TEST_F(DesktopEvents, WheelNotchesAreNoTaps) {
  for (int b : {4, 5}) {
    SCOPED_TRACE("button " + std::to_string(b));
    reset_input();
    push(button(SDL_MOUSEBUTTONDOWN, b, 90, 345));
    poll_input();
    EXPECT_FALSE(input.stylus_down);
    EXPECT_EQ(input.click_x, 0);
    EXPECT_EQ(input.click_y, 0);

    input_handled();
    push(button(SDL_MOUSEBUTTONUP, b, 90, 345));
    poll_input();
    EXPECT_EQ(input.input_delay, input.input_delay_frames - 1) << "the delay runs on";

    reset_input();
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40));
    poll_input();
    push(button(SDL_MOUSEBUTTONUP, b, 30, 40));
    poll_input();
    EXPECT_TRUE(input.stylus_down) << "the left button is still held";
    EXPECT_EQ(input.press_x, 30);
  }
  // The other buttons still tap, as on the hand-held any button does.
  for (int b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
    reset_input();
    push(button(SDL_MOUSEBUTTONDOWN, b, 90, 345));
    poll_input();
    EXPECT_TRUE(input.stylus_down) << b;
    EXPECT_EQ(input.click_x, 90) << b;
  }
}

// In front means shown and holding the keyboard; where the pointer is does not
// matter.
TEST(AppInFront, ShownWithTheKeyboard) {
  struct Case { Uint8 state; bool in_front; } cases[] = {
      {SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, true},
      {SDL_APPACTIVE | SDL_APPINPUTFOCUS, true},        // the pointer is elsewhere
      {SDL_APPACTIVE | SDL_APPMOUSEFOCUS, false},       // another window has the keyboard
      {SDL_APPACTIVE, false},
      {SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, false},   // still minimised
      {SDL_APPINPUTFOCUS, false},
      {SDL_APPMOUSEFOCUS, false},
      {0, false}};
  for (const Case& c : cases) EXPECT_EQ(app_in_front(c.state), c.in_front) << (int)c.state;
}

}  // namespace
