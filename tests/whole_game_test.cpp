// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game as a player meets it: from the intro through "New game", all thirty
// levels solved with the solver's moves, the end screen, back to the intro and "Exit".
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/program.h"
#include "tests/support/script_builder.h"
#include "tools/common/level_design.h"
#include "game/solver.h"

namespace {

// Frames from the frame that starts a level to the first move: the banner's zoom
// (21 frames), its 90 frames of standing, the background and board transitions
// (21 each), and a margin.
const int kFirstMoveAfterStart = 170;
// A glide takes 8 frames at 20 frames per second; the next move waits for rest.
const int kMoveSpacing = 10;
const int kGlideFrames = 8;

struct Pad {  // the on-screen pad of the hardware-button devices, at scale 1
  int x, y;
};
Pad pad_centre(int direction) {
  switch (direction) {
    case DIR_DOWN: return {88 + 29, 283 + 16};
    case DIR_UP: return {88 + 29, 249 + 16};
    case DIR_RIGHT: return {147 + 29, 265 + 16};
    default: return {29 + 29, 265 + 16};
  }
}

// Plays `moves` from the level that starts in frame `start`; returns the frame in
// which the last glide arrives (the next level starts in that same frame).
int play_level(Script& script, int start, const char* moves, bool by_pad) {
  int frame = start + kFirstMoveAfterStart;
  int last = frame;
  for (const char* m = moves; *m; m++, frame += kMoveSpacing) {
    int direction = letter_direction(*m);
    if (by_pad) {
      Pad p = pad_centre(direction);
      script.tap_point(frame, p.x, p.y);
    } else {
      script.tap_key(frame, arrow_key_name(direction));
    }
    last = frame;
  }
  return last + kGlideFrames - 1;
}

std::vector<std::string> solutions_for(const TempMedia& media) {
  Board boards[30];
  char err[200] = "";
  EXPECT_TRUE(read_level_file(media.path("level.txt").c_str(), boards, err, sizeof err))
      << err;
  std::vector<std::string> moves;
  for (int n = 0; n < 30; n++) {
    SolveResult result;
    solve_level(boards[n], &result);
    EXPECT_TRUE(result.solvable) << "level " << n + 1;
    moves.push_back(result.moves);
  }
  return moves;
}

// The frame in which each level's play phase began, or -1.
int first_frame(const std::vector<TraceLine>& trace, int level, const char* screen,
                const char* phase) {
  for (const TraceLine& t : trace)
    if (t.level == level && t.screen == screen && (!phase || t.phase == phase)) return t.frame;
  return -1;
}

struct WholeGameCase {
  const char* name;
  const char* profile;      // generated media of this profile; nullptr: the build's
  const char* options;      // opt.tll
  bool by_pad;
};

void PrintTo(const WholeGameCase& c, std::ostream* os) { *os << c.name; }

class WholeGame : public ::testing::TestWithParam<WholeGameCase> {};

TEST_P(WholeGame, PlaysAllThirtyLevelsToTheEndAndExits) {
  const WholeGameCase& c = GetParam();
  std::unique_ptr<ProfileMedia> generated;
  std::unique_ptr<TempMedia> own;
  if (c.profile) {
    generated = std::make_unique<ProfileMedia>(c.profile);
    ASSERT_TRUE(generated->generated());
  } else {
    own = std::make_unique<TempMedia>();
  }
  TempMedia* media = c.profile ? &generated->media() : own.get();
  media->remove("cont.tll");
  media->write("opt.tll", c.options);
  std::vector<std::string> moves = solutions_for(*media);

  Script script;
  int start = 60;  // the menu is live by then; "New game" starts level 1 at once
  if (c.by_pad)
    script.tap_point(start, 60, 20 + 5);  // "New game" at (40, 20) on a scale-1 display
  else
    script.tap_key(start, "return");
  std::vector<int> level_start(31);
  for (int n = 1; n <= 30; n++) {
    level_start[n - 1] = start;
    start = play_level(script, start, moves[n - 1].c_str(), c.by_pad);
  }
  level_start[30] = start;  // the end screen is entered here
  // The end screen's two pauses of 91 frames and its cross-fades, then the intro
  // opening: after that the menu is live with "New game" selected.
  int menu = start + 450;
  for (int i = 0; i < 5; i++) script.tap_key(menu + 4 * i, "down");
  int exit_frame = menu + 24;
  script.tap_key(exit_frame, "return");
  script.line(exit_frame + 200, "end");  // only reached when "Exit" failed

  ProgramRun run = run_program(*media, script.text(), {}, 600);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back().frame, exit_frame) << "Exit must end the run in its frame";
  EXPECT_EQ(run.trace.back().screen, "intro");

  for (int n = 1; n <= 30; n++) {
    SCOPED_TRACE("level " + std::to_string(n));
    const TraceLine* begun = at_frame(run.trace, level_start[n - 1]);
    ASSERT_NE(begun, nullptr);
    EXPECT_EQ(begun->screen, "gra");
    EXPECT_EQ(begun->phase, "faza1");
    EXPECT_EQ(begun->level, n);
    int play = first_frame(run.trace, n, "gra", "faza6");
    ASSERT_GT(play, 0);
    EXPECT_LT(play, level_start[n - 1] + kFirstMoveAfterStart) << "play began too late";
  }
  const TraceLine* end = at_frame(run.trace, level_start[30]);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->screen, "koniecgry");
  for (const TraceLine& t : run.trace) {
    ASSERT_NE(t.screen, "bad") << "frame " << t.frame;
  }
  EXPECT_EQ(media->read("cont.tll"), "30");
  EXPECT_EQ(run.trace.back().music_name, "intro.mod");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, WholeGame,
    ::testing::Values(WholeGameCase{"FadesOn", nullptr, "5 8 0 0 1", false},
                      WholeGameCase{"FadesOff", nullptr, "5 8 0 1 1", false},
                      WholeGameCase{"HandheldPad", "1 1 240 320", "5 8 0 0 1", true}),
    [](const ::testing::TestParamInfo<WholeGameCase>& i) { return std::string(i.param.name); });

// After each completed level the reached level is in cont.tll, so "Continue" comes
// back to it; the last level keeps 30.
TEST(WholeGameProgress, EachCompletedLevelSavesTheNext) {
  TempMedia media;
  media.write("opt.tll", "5 8 0 1 1");
  std::vector<std::string> moves = solutions_for(media);
  for (int n = 1; n <= 30; n++) {
    SCOPED_TRACE("level " + std::to_string(n));
    media.write("cont.tll", std::to_string(n));
    Script script;
    script.tap_key(40, "down");        // "Continue"
    int start = 44;
    script.tap_key(start, "return");
    int next = play_level(script, start, moves[n - 1].c_str(), false);
    script.line(next + 2, "end");
    ProgramRun run = run_program(media, script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLine* after = at_frame(run.trace, next);
    ASSERT_NE(after, nullptr);
    if (n < 30) {
      EXPECT_EQ(after->screen, "gra");
      EXPECT_EQ(after->level, n + 1);
      EXPECT_EQ(media.read("cont.tll"), std::to_string(n + 1));
    } else {
      EXPECT_EQ(after->screen, "koniecgry");
      EXPECT_EQ(media.read("cont.tll"), "30");
    }
  }
}

}  // namespace
