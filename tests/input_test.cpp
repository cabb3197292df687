// SPDX-License-Identifier: GPL-3.0-or-later
// Input: the key tables, and poll_input fed with real SDL events on the dummy driver.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <cstdlib>
#include "app/input.h"
#include "app/main/app.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "platform/keys.h"
#include "tests/support/events.h"

namespace {

// The second half of the table pins the borders of the mapped ranges: 12 and 14 around 13, 36 and
// 41 around the arrows 37 to 40, 48 and 58 around 49 to 57, 192 and 197 around 193 to 196. A range
// that grows by one at either end fails here.
TEST(MapKey, DeviceCodesToGameKeys) {
  struct Case { int device, game; } cases[] = {
      {13, KEY_FIRE},      {37, KEY_LEFT},    {38, KEY_UP},          {39, KEY_RIGHT},
      {40, KEY_DOWN},      {49, KEY_RESTART}, {50, KEY_UP},          {51, KEY_SAVE_QUIT},
      {52, KEY_LEFT},      {53, KEY_FIRE},    {54, KEY_RIGHT},       {55, KEY_MINIMIZE},
      {56, KEY_DOWN},      {57, KEY_SOUND},   {193, KEY_RESTART},    {194, KEY_MINIMIZE},
      {195, KEY_SAVE_QUIT}, {196, KEY_SOUND},
      // everything else keeps its code
      {48, 48}, {'q', 'q'}, {'r', 'r'}, {'u', 'u'}, {0, 0}, {12, 12}, {14, 14}, {36, 36},
      {41, 41}, {58, 58}, {192, 192}, {197, 197}, {501, 501}, {999, 999}};
  for (const Case& c : cases) EXPECT_EQ(map_key(c.device), c.game) << c.device;
}

// Keypad digits become the character codes of the digits: SDLK_KP4 gives 52, which is '4'. From
// there on map_key cannot tell the keypad from the top row.
TEST(DeviceKeyCode, DesktopKeysToDeviceNumbers) {
  struct Case { int sym, device; } cases[] = {
      {SDLK_LEFT, 37}, {SDLK_UP, 38}, {SDLK_RIGHT, 39}, {SDLK_DOWN, 40},
      {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
      {SDLK_KP0, 48}, {SDLK_KP1, 49}, {SDLK_KP2, 50}, {SDLK_KP3, 51}, {SDLK_KP4, 52},
      {SDLK_KP5, 53}, {SDLK_KP6, 54}, {SDLK_KP7, 55}, {SDLK_KP8, 56}, {SDLK_KP9, 57},
      {SDLK_F1, 193}, {SDLK_F2, 194}, {SDLK_F3, 195}, {SDLK_F4, 196},
      {SDLK_BACKQUOTE, 194},
      // unchanged symbols
      {'q', 'q'}, {'r', 'r'}, {'u', 'u'}, {'0', '0'}, {'4', '4'}, {'9', '9'},
      {SDLK_ESCAPE, SDLK_ESCAPE}, {SDLK_SPACE, SDLK_SPACE}, {SDLK_RIGHTPAREN, 41},
      {SDLK_F5, SDLK_F5}, {SDLK_KP_PLUS, SDLK_KP_PLUS}};
  for (const Case& c : cases) EXPECT_EQ(device_key_code(c.sym), c.device) << c.sym;
}

// The SDL symbols for these four characters are 37 to 40, the very numbers that stand for arrows
// on the device. If device_key_code passed them on unchanged, typing an ampersand (38) would count
// as up, so they have to come out as something else.
TEST(DeviceKeyCode, CharactersWithArrowNumbersAreNoArrows) {
  for (int sym : {37, (int)SDLK_AMPERSAND, (int)SDLK_QUOTE, (int)SDLK_LEFTPAREN}) {
    int code = map_key(device_key_code(sym));
    // KEY_LEFT and KEY_UP serve as the two ends of the arrow codes, so this also covers right and
    // down only while their codes lie between those two.
    EXPECT_TRUE(code < KEY_LEFT || code > KEY_UP) << sym;
    EXPECT_NE(device_key_code(sym), sym) << sym;
    EXPECT_LT(code, 1000) << "still fits the key table";
    // A replacement code must not coincide with the device code of another key, or two keys would
    // share one entry. Every other symbol below SDLK_LAST is compared.
    for (int other = 0; other < SDLK_LAST; ++other) {
      if (other == sym) continue;
      EXPECT_NE(device_key_code(other), code) << sym << " vs " << other;
    }
  }
}

// Runs both tables in a chain. For example SDLK_F4 becomes 196 and then KEY_SOUND, while '7'
// passes the first table as 55 and the second turns it into KEY_MINIMIZE.
TEST(DeviceKeyCode, KeyboardAndKeypadReachTheSameGameKeys) {
  struct Case { int sym, game; } cases[] = {
      {SDLK_LEFT, KEY_LEFT}, {SDLK_RIGHT, KEY_RIGHT}, {SDLK_UP, KEY_UP},
      {SDLK_DOWN, KEY_DOWN}, {SDLK_RETURN, KEY_FIRE}, {SDLK_KP_ENTER, KEY_FIRE},
      {SDLK_KP4, KEY_LEFT},  {SDLK_KP5, KEY_FIRE},    {SDLK_BACKQUOTE, KEY_MINIMIZE},
      {SDLK_F4, KEY_SOUND},  {'7', KEY_MINIMIZE},     {'q', 'q'}};
  for (const Case& c : cases) EXPECT_EQ(map_key(device_key_code(c.sym)), c.game) << c.sym;
}

// The rectangle starts at 10,20 and is 30 by 30, so its edges lie at x 10 and 40 and at y 20 and
// 50. The comparison is strict on all four sides: x counts from 11 to 39, y from 21 to 49.
TEST(PointInRect, EdgesAreOutside) {
  struct Case { int x, y; bool inside; } cases[] = {
      {15, 25, true}, {11, 21, true}, {39, 49, true},   // just inside every edge
      {10, 25, false}, {40, 25, false}, {15, 20, false}, {15, 50, false},
      {9, 25, false}, {41, 25, false}, {15, 19, false}, {15, 51, false}};
  for (const Case& c : cases)
    EXPECT_EQ(point_in_rect(c.x, c.y, 10, 20, 30, 30), c.inside) << c.x << "," << c.y;
  // With no width or height there is no point strictly between the edges, so even the corner
  // itself is outside.
  EXPECT_FALSE(point_in_rect(0, 0, 0, 0, 0, 0));
}

// poll_input on SDL's own queue: the dummy video driver gives a real event queue.
class Poll : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come before SDL_Init, which picks the video driver. The last argument 0 keeps a
    // driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
  void SetUp() override {
    SDL_Event e;
    // Empties the queue of events left by an earlier test. poll_input takes one event a call, so a
    // leftover would push each expected event a frame later.
    while (SDL_PollEvent(&e)) {
    }
    set_frame_period(50);  // frame_rate 20: the delay lasts 20 frames
    // reset_input keeps press_x and press_y, so the whole state is replaced first to stop a press
    // carrying over between tests.
    input = InputState{};
    reset_input();
    running = true;
  }
  static void push_key(Uint8 type, int sym) {
    SDL_Event e = key_event(type, sym);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
  }
  static void push_button(Uint8 type, int x, int y, int button = SDL_BUTTON_LEFT) {
    SDL_Event e = button_event(type, x, y, button);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) poll_input();
  }
};

TEST_F(Poll, ResetInputTakesFrameRateAndKeepsPress) {
  input.press_x = 7;
  input.press_y = 9;
  input.keys[KEY_FIRE] = 1;
  input.last_key = KEY_FIRE;
  input.click_x = 3;
  input.input_delay = 4;
  // 1000 / 66 is 15.15, cut to a delay of 15 frames.
  set_frame_period(66);
  reset_input();
  EXPECT_EQ(input.input_delay_frames, 15);
  EXPECT_EQ(input.keys[KEY_FIRE], 0);
  EXPECT_EQ(input.last_key, 0);
  EXPECT_EQ(input.click_x, 0);
  EXPECT_EQ(input.input_delay, 0);
  EXPECT_EQ(input.press_x, 7);
  EXPECT_EQ(input.press_y, 9);
}

TEST_F(Poll, ArrowKeyDownSetsItsGameKeyAndStartsTheDelayNextFrame) {
  push_key(SDL_KEYDOWN, SDLK_LEFT);
  poll_input();
  EXPECT_EQ(input.keys[KEY_LEFT], 1);
  EXPECT_EQ(key_down(KEY_LEFT), 1);
  EXPECT_EQ(input.last_key, KEY_LEFT);
  EXPECT_TRUE(input.key_pressed);
  // The poll that reads the key leaves the delay at 0, so the screen has this one frame in which
  // key_down sees the press.
  EXPECT_EQ(input.input_delay, 0);
  poll_input();  // the screen did not call input_handled: poll_input starts the delay
  EXPECT_FALSE(input.key_pressed);
  EXPECT_EQ(input.input_delay, 19);  // started at 20, counted down once
  EXPECT_EQ(input.keys[KEY_LEFT], 1);
  EXPECT_EQ(key_down(KEY_LEFT), 0) << "held keys read as up during the delay";
  frames(19);
  EXPECT_EQ(input.input_delay, 0);
  EXPECT_EQ(key_down(KEY_LEFT), 1) << "a held key reads as pressed again";
}

// Each of the nine pairs ends on the single KEY_LEFT entry, which keeps no record of the physical
// key that set it. Releasing any of the three therefore clears it.
TEST_F(Poll, LeftArrowAndFourShareAGameKey) {
  for (int down : {(int)SDLK_LEFT, (int)'4', (int)SDLK_KP4}) {
    for (int up : {(int)SDLK_LEFT, (int)'4', (int)SDLK_KP4}) {
      reset_input();
      push_key(SDL_KEYDOWN, down);
      poll_input();
      EXPECT_EQ(input.keys[KEY_LEFT], 1) << down;
      push_key(SDL_KEYUP, up);
      poll_input();
      EXPECT_EQ(input.keys[KEY_LEFT], 0) << down << " released by " << up;
      EXPECT_EQ(input.input_delay, 0);
    }
  }
}

TEST_F(Poll, LetterKeepsItsCode) {
  push_key(SDL_KEYDOWN, 'r');
  poll_input();
  EXPECT_EQ(input.keys['r'], 1);
  EXPECT_EQ(char_key_down('r'), 1);
  EXPECT_EQ(input.last_key, 'r');
  EXPECT_EQ(char_key_down('q'), 0);
}

TEST_F(Poll, OneEventAFrame) {
  push_key(SDL_KEYDOWN, SDLK_RIGHT);
  push_key(SDL_KEYUP, SDLK_RIGHT);
  poll_input();
  EXPECT_EQ(input.keys[KEY_RIGHT], 1) << "the release waits for the next frame";
  poll_input();
  // This poll finds the press still pending, which would start the delay, but the release it reads
  // sets the delay back to 0.
  EXPECT_EQ(input.keys[KEY_RIGHT], 0);
  EXPECT_EQ(input.input_delay, 0) << "the release ended the delay at once";
}

TEST_F(Poll, KeyDuringDelayIsLostButItsReleaseEndsTheDelay) {
  input_handled();
  ASSERT_EQ(input.input_delay, 20);
  push_key(SDL_KEYDOWN, SDLK_RETURN);
  // The press is taken off the queue and dropped, not kept for later: it never reaches the key
  // table, even after the delay ends.
  poll_input();
  EXPECT_EQ(input.keys[KEY_FIRE], 0);
  EXPECT_EQ(input.last_key, 0);
  EXPECT_FALSE(input.key_pressed);
  EXPECT_EQ(input.input_delay, 19);
  push_key(SDL_KEYUP, SDLK_RETURN);
  poll_input();
  EXPECT_EQ(input.input_delay, 0);
  push_key(SDL_KEYDOWN, SDLK_RETURN);  // a quick second press acts at once
  poll_input();
  EXPECT_EQ(key_down(KEY_FIRE), 1);
}

// The delay masks the reading functions and leaves the table alone. One remaining frame is enough
// to hide a held key.
TEST_F(Poll, KeyDownReadsZeroDuringDelayThoughTableHoldsOne) {
  input.keys[KEY_UP] = 1;
  input.input_delay = 1;
  EXPECT_EQ(key_down(KEY_UP), 0);
  EXPECT_FALSE(action_key_down());
  input.input_delay = 0;
  EXPECT_EQ(key_down(KEY_UP), 1);
  EXPECT_FALSE(action_key_down()) << "an arrow is no action key";
  input.keys[KEY_SOUND] = 1;
  EXPECT_TRUE(action_key_down());
}

TEST_F(Poll, HeldStylusRepeatsItsClickEachTimeTheDelayRunsOut) {
  push_button(SDL_MOUSEBUTTONDOWN, 50, 60, SDL_BUTTON_RIGHT);  // any button
  poll_input();
  EXPECT_TRUE(input.stylus_down);
  EXPECT_EQ(input.click_x, 50);
  EXPECT_EQ(input.click_y, 60);
  EXPECT_EQ(input.press_x, 50);
  input_handled();         // the screen acted on the click
  input.click_x = input.click_y = 0;  // and used it up
  // The delay goes from 20 to 1 in these polls. The next one brings it to 0, copies the remembered
  // press position back into the click and starts again at 20.
  frames(19);
  EXPECT_EQ(input.input_delay, 1);
  EXPECT_EQ(input.click_x, 0);
  poll_input();            // the delay ran out with the stylus still down
  EXPECT_EQ(input.click_x, 50);
  EXPECT_EQ(input.click_y, 60);
  EXPECT_EQ(input.input_delay, 20) << "the delay starts again";
  push_button(SDL_MOUSEBUTTONUP, 51, 61);
  poll_input();
  EXPECT_FALSE(input.stylus_down);
  EXPECT_EQ(input.click_x, 0);
  EXPECT_EQ(input.click_y, 0);
  EXPECT_EQ(input.press_x, 0);
  EXPECT_EQ(input.input_delay, 0);
}

TEST_F(Poll, PressDuringDelayIsDropped) {
  input_handled();
  push_button(SDL_MOUSEBUTTONDOWN, 10, 10);
  poll_input();
  EXPECT_FALSE(input.stylus_down);
  EXPECT_EQ(input.click_x, 0);
  // The press position stays empty too, so a dropped press leaves nothing to repeat when the delay
  // runs out.
  EXPECT_EQ(input.press_x, 0);
}

TEST_F(Poll, OtherEventsAreDiscardedAndQuitEndsTheGame) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 5;
  motion.motion.y = 5;
  ASSERT_EQ(SDL_PushEvent(&motion), 0);
  // The motion event uses up this poll without touching the pointer state.
  poll_input();
  EXPECT_EQ(input.click_x, 0);
  EXPECT_FALSE(input.stylus_down);
  EXPECT_EQ(input.last_key, 0);
  EXPECT_TRUE(running);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 0);
  poll_input();
  EXPECT_FALSE(running);
}

TEST_F(Poll, ClearKeysAndClearPointer) {
  push_key(SDL_KEYDOWN, 'u');
  poll_input();
  push_button(SDL_MOUSEBUTTONDOWN, 30, 40);
  // The 'u' press is still pending and would start the delay in the next poll, which would then
  // drop the button press. Both fields are cleared so that the stylus gets through.
  input.input_delay = 0;
  input.key_pressed = false;
  poll_input();
  ASSERT_TRUE(input.stylus_down);
  clear_keys();
  EXPECT_EQ(input.keys['u'], 0);
  EXPECT_EQ(input.last_key, 0);
  EXPECT_TRUE(input.stylus_down) << "clear_keys leaves the pointer";
  clear_pointer();
  EXPECT_FALSE(input.stylus_down);
  EXPECT_EQ(input.click_x, 0);
  EXPECT_EQ(input.click_y, 0);
  EXPECT_EQ(input.press_x, 0);
  EXPECT_EQ(input.press_y, 0);
}

}  // namespace
