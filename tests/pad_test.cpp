// SPDX-License-Identifier: GPL-3.0-or-later
// The gamepad: SDL joystick events pushed on the dummy driver. The hat and the
// stick (beyond its dead zone) hold the arrow keys, each button stands for its
// key under both control schemes, a held direction moves the piece on as a held
// arrow does, the buttons act in play, and scripts replay and record pad input.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "game/hint.h"
#include "platform/pad.h"
#include "tests/support/game_harness.h"
#include "tests/support/events.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"

using namespace harness;

namespace {

// SDL_PushEvent copies the event into SDL's queue, so the address of this parameter need not
// outlive the call. The event has no effect until a later poll takes it off the queue.
void push(SDL_Event e) { SDL_PushEvent(&e); }
void push_hat(int value, int hat = 0, int which = 0) { push(hat_event(value, hat, which)); }
void push_axis(int axis, int value, int which = 0) { push(axis_event(axis, value, which)); }
void push_button(int button, bool down, int which = 0) {
  push(pad_button_event(button, down, which));
}

// One event taken as a play frame takes it: no input delay in the way.
void take_event() {
  input.input_delay = 0;
  input.key_pressed = false;
  poll_input();
}

// Looks at all four arrows, so comparing the returned set also catches a direction that is held
// but should not be.
std::set<int> held_arrows() {
  std::set<int> held;
  for (int code : {KEY_LEFT, KEY_RIGHT, KEY_DOWN, KEY_UP})
    if (input.keys[code]) held.insert(code);
  return held;
}

// Empties SDL's queue before the two resets, so that an event left by an earlier case cannot be
// polled later and set a key again.
void fresh_input() {
  open_display(240, 320);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  reset_pad();
  reset_input();
}

// One event and the full set of arrows held after it. A plain function pointer takes only the
// value, which is why the small wrappers below fix the axis, hat or joystick number.
struct Step {
  void (*push)(int);
  int value;
  std::set<int> held;
};

void hat(int v) { push_hat(v); }
void stick_x(int v) { push_axis(0, v); }
void stick_y(int v) { push_axis(1, v); }
void other_axis(int v) { push_axis(2, v); }
void second_hat(int v) { push_hat(v, 1); }
void second_pad_hat(int v) { push_hat(v, 0, 1); }
void second_pad_stick(int v) { push_axis(0, v, 1); }

struct DirectionCase {
  const char* name;
  std::vector<Step> steps;
};

TEST(PadDirections, HoldTheArrowKeys) {
  // Steps within a case build on each other: after stick_x 30000 holds right, stick_y -30000 gives
  // right and up, because the other axis has not moved. The dead zone includes its bound:
  // -PAD_DEAD_ZONE holds nothing, one unit further holds left. The values 9000 and 12000 must lie
  // inside it, so a PAD_DEAD_ZONE below 12000 fails here. -32768 is the lowest 16-bit axis value
  // and has no positive counterpart in that range.
  const DirectionCase cases[] = {
      {"hat",
       {{hat, SDL_HAT_UP, {KEY_UP}},
        {hat, SDL_HAT_RIGHTUP, {KEY_UP, KEY_RIGHT}},
        {hat, SDL_HAT_RIGHT, {KEY_RIGHT}},
        {hat, SDL_HAT_LEFTDOWN, {KEY_LEFT, KEY_DOWN}},
        {hat, SDL_HAT_CENTERED, {}}}},
      {"stick across, beyond and inside the dead zone",
       {{stick_x, -30000, {KEY_LEFT}},
        {stick_x, -PAD_DEAD_ZONE - 1, {KEY_LEFT}},
        {stick_x, -PAD_DEAD_ZONE, {}},
        {stick_x, 32767, {KEY_RIGHT}},
        {stick_x, 9000, {}},
        {stick_x, -32768, {KEY_LEFT}},
        {stick_x, 0, {}}}},
      {"stick up and down",
       {{stick_y, 30000, {KEY_DOWN}}, {stick_y, -30000, {KEY_UP}}, {stick_y, 12000, {}}}},
      {"both axes of the stick at once",
       {{stick_x, 30000, {KEY_RIGHT}}, {stick_y, -30000, {KEY_RIGHT, KEY_UP}},
        {stick_x, 0, {KEY_UP}}, {stick_y, 0, {}}}},
      {"hat and stick hold a direction together",
       {{hat, SDL_HAT_LEFT, {KEY_LEFT}},
        {stick_x, -30000, {KEY_LEFT}},
        {hat, SDL_HAT_CENTERED, {KEY_LEFT}},
        {stick_x, 0, {}}}},
      {"other axes, hats and joysticks are not read",
       {{other_axis, 30000, {}},
        {second_hat, SDL_HAT_UP, {}},
        {second_pad_hat, SDL_HAT_UP, {}},
        {second_pad_stick, -30000, {}}}},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_input();
    for (size_t i = 0; i < c.steps.size(); i++) {
      // Each event is polled before the next is pushed; queued together, only the last state could
      // be checked.
      c.steps[i].push(c.steps[i].value);
      take_event();
      EXPECT_EQ(held_arrows(), c.steps[i].held) << "step " << i;
    }
  }
}

struct ButtonCase {
  int button, scheme;
  int code;  // the game key code it stands for; 0: none
};

TEST(PadButtons, StandForTheirKeys) {
  // The scheme matters: button 4 is 'r' under scheme 4 but KEY_RESTART under scheme 1, and button
  // 5 stands for nothing under 4 but KEY_MINIMIZE under 1.
  const ButtonCase cases[] = {
      {0, 4, KEY_FIRE},      {1, 4, 27},         {2, 4, 'u'},           {3, 4, 'h'},
      {4, 4, 'r'},           {5, 4, 0},          {6, 4, KEY_SOUND},     {7, 4, KEY_SAVE_QUIT},
      {8, 4, 0},             {15, 4, 0},         {0, 1, KEY_FIRE},      {4, 1, KEY_RESTART},
      {5, 1, KEY_MINIMIZE},  {6, 1, KEY_SOUND},  {7, 1, KEY_SAVE_QUIT}, {0, 2, KEY_FIRE},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button) + ", scheme " + std::to_string(c.scheme));
    fresh_input();
    control_scheme = c.scheme;
    push_button(c.button, true);
    take_event();
    if (c.code) {
      EXPECT_EQ(input.last_key, c.code);
      EXPECT_EQ(input.keys[c.code], 1);
    } else {
      // Relies on fresh_input having cleared last_key for this case.
      EXPECT_EQ(input.last_key, 0);
    }
    push_button(c.button, false);
    take_event();
    if (c.code) {
      EXPECT_EQ(input.keys[c.code], 0);
    }
    // A second pad's button is not the player's.
    push_button(c.button, true, 1);
    // The first pad's release has just brought the key to 0, so a 1 here could come only from the
    // second pad's press.
    take_event();
    if (c.code) {
      EXPECT_EQ(input.keys[c.code], 0);
    }
  }
  // control_scheme is global and outlives this test, so it goes back to 4 for those that run after
  // it in the same process.
  control_scheme = 4;
}

// A button pressed while the input delay runs is lost, as a key would be; its
// release still ends the delay.
TEST(PadButtons, KeepTheInputDelayAsKeysDo) {
  fresh_input();
  input_handled();
  push_button(0, true);
  // Polled directly, since take_event would clear the delay this test is about.
  poll_input();
  EXPECT_EQ(input.keys[KEY_FIRE], 0);
  push_button(0, false);
  poll_input();
  EXPECT_EQ(input.input_delay, 0);
}

// Without a joystick plugged in, opening the gamepad leaves SDL as it was.
TEST(PadOpen, WithoutAJoystickChangesNothing) {
  fresh_input();
  // Joysticks can be counted only while the subsystem runs. It is shut down again before the mask
  // is taken, so a subsystem left on by open_gamepad would show as a difference.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  int joysticks = SDL_NumJoysticks();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  if (joysticks > 0) GTEST_SKIP() << "this machine has a joystick";
  Uint32 before = SDL_WasInit(SDL_INIT_EVERYTHING);
  open_gamepad();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), before);
}

// ---- in play ----------------------------------------------------------------

const char* kRow[10] = {"S1111.....", "..........", "..........", "..........",
                        "..........", "..........", "..........", "..........",
                        "..........", "1G........"};

// Puts the piece on S at the left end of a row of five cells. The goal lies in the bottom row, not
// joined to it, so sliding along the top cannot finish the level.
void enter_play() {
  fresh_input();
  clean_game();
  set_board(kRow);
  put_piece(0, 0);
  set_screen("gra");
  set_phase("faza6");
  hint_reset();
}

TEST(PadInPlay, AHeldDirectionMovesOnAsAHeldArrowDoes) {
  enter_play();
  push_hat(SDL_HAT_RIGHT);
  frames(60);
  // Columns 0 to 4 make four moves, hence an undo_count of 4; the cell after them is empty and
  // stops the piece though the hat is still held.
  EXPECT_EQ(piece_column(), 4) << "across the whole row without a new press";
  EXPECT_EQ(undo_count, 4);

  enter_play();
  push_axis(0, 30000);
  // This frame lets the push be seen before the release; the 60 frames after it would show any
  // further move.
  frame();
  push_axis(0, 0);
  frames(60);
  EXPECT_EQ(piece_column(), 1) << "a push and release of the stick moves one cell";
}

TEST(PadInPlay, ButtonsUndoHintAndGoBack) {
  enter_play();
  push_hat(SDL_HAT_RIGHT);
  frame();
  push_hat(SDL_HAT_CENTERED);
  // Gives the single step time to finish before the other buttons are tried.
  frames(10);
  ASSERT_EQ(piece_column(), 1);

  push_button(3, true);  // north: hint
  frame();
  EXPECT_NE(hint_status(), HINT_IDLE);
  // Each button is released with a frame of its own, so that the next push counts as a new press.
  push_button(3, false);
  frame();

  push_button(2, true);  // west: undo
  frame();
  EXPECT_EQ(piece_column(), 0);
  EXPECT_EQ(undo_count, 0);
  push_button(2, false);
  frame();

  push_button(1, true);  // east: back, as Escape
  frame();
  EXPECT_TRUE(phase("pytanie_are_you_sure_quit"));
  push_button(1, false);
  frame();
  push_button(1, true);  // and in the question: NO
  frame();
  EXPECT_TRUE(phase("faza6"));
}

// ---- scripts ------------------------------------------------------------------

TEST(PadScript, ChoosesInTheMenuAndIsRecordedForReplay) {
  TempMedia media;
  media.remove("cont.tll");
  std::string recording = media.root() + "/recorded.txt";
  Script s;
  // The hat goes down one entry and the stick comes back up, so both must work for the choice to
  // land on "New game".
  s.line(40, "hat down").line(41, "hat centered");  // "Continue"
  s.line(45, "axis 1 -32000").line(46, "axis 1 0");  // back up to "New game"
  s.line(50, "button 0").line(51, "buttonup 0");     // chosen
  s.end(60);
  ProgramRun run = run_program(media, s.text(), {"--record", recording});
  ASSERT_EQ(run.status, 0) << run.err;
  const TraceLine* at = at_frame(run.trace, 50);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->screen + " " + at->phase, "gra faza1");
  std::string recorded = read_file_text(recording);
  for (const char* line : {"40 hat down\n", "41 hat centered\n", "45 axis 1 -32000\n",
                           "46 axis 1 0\n", "50 button 0\n", "51 buttonup 0\n"})
    EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
  // Runs in the same media folder, with whatever the first run left there, and must still give the
  // identical trace text.
  ProgramRun replay = run_program(media, recorded);
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.trace_text, run.trace_text);
}

TEST(PadScript, AMalformedPadLineIsRefusedWithItsNumber) {
  TempMedia media;
  // Unknown hat name, missing values, an axis value above 32767, an axis number above 255, a
  // negative button and a surplus word.
  const char* const bad[] = {"5 hat sideways\n", "5 hat\n", "5 axis 0 40000\n", "5 axis 0\n",
                             "5 axis 300 0\n", "5 button -1\n", "5 buttonup\n", "5 button 2 3\n"};
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    ProgramRun run = run_program(media, std::string("1 key down\n") + line);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  }
}

}  // namespace
