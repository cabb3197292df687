// SPDX-License-Identifier: GPL-3.0-or-later
// The level map, whole-program: opened by l from the main menu, left by Escape,
// l or its back tab; the selection starts on the level reached and moves by
// levels and rows; Return or a tap starts a level up to the one reached through
// the usual level start, never one beyond; a replayed level never lowers
// cont.tll; a game played through the map runs as the same game from New game.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "game/solver.h"
#include "screens/map_layout.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"
#include "tools/common/level_design.h"

namespace {

const int kMenuLive = 40;     // the opening is over and the menu is live
const int kMapLive = kMenuLive + 20;  // the map's cross-fade (10 frames) is over
const int kFirstMove = 170;   // from a level's start to its play phase, with a margin
const int kMoveSpacing = 10;  // a glide is 8 frames at 20 frames a second

std::vector<std::string> solutions(const TempMedia& media) {
  Board boards[30];
  char err[200] = "";
  EXPECT_TRUE(read_level_file(media.path("level.txt").c_str(), boards, err, sizeof err)) << err;
  std::vector<std::string> moves;
  for (int n = 0; n < 30; n++) {
    SolveResult result;
    solve_level(boards[n], &result);
    moves.push_back(result.moves);
  }
  return moves;
}

// The level's moves by arrow keys from its start in `start`; the frame in which
// the last glide arrives and the next level (or the end screen) begins.
int play(Script& s, int start, const std::string& moves) {
  int frame = start + kFirstMove, last = frame;
  for (char m : moves) {
    s.tap_key(frame, arrow_key_name(letter_direction(m)));
    last = frame;
    frame += kMoveSpacing;
  }
  return last + 7;
}

// Taps keys one every four frames from `frame`; returns the frame after them.
int keys(Script& s, int frame, const std::vector<const char*>& names) {
  for (const char* k : names) {
    s.tap_key(frame, k);
    frame += 4;
  }
  return frame;
}

struct NavigationCase {
  const char* name;
  const char* reached;  // cont.tll
  std::vector<const char*> keys;
  int started;          // the level that starts on Return; 0: none, the map stays
};

void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

class MapNavigation : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(MapNavigation, ReturnStartsTheChosenLevelUpToTheOneReached) {
  const NavigationCase& c = GetParam();
  TempMedia media;
  media.write("cont.tll", c.reached);
  Script s;
  s.tap_key(kMenuLive, "l");
  int frame = keys(s, kMapLive, c.keys);
  s.tap_key(frame, "return");
  s.end(frame + 30);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  const TraceLine* open = at_frame(run.trace, kMenuLive + 1);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->screen, "mapa");
  EXPECT_EQ(open->phase, "faza1");
  const TraceLine* after = at_frame(run.trace, frame + 1);
  ASSERT_NE(after, nullptr);
  if (c.started) {
    EXPECT_EQ(after->screen, "gra");
    EXPECT_EQ(after->phase, "faza1");
    EXPECT_EQ(after->level, c.started);
    EXPECT_EQ(after->music_name, "qd_gra.mod");
  } else {
    EXPECT_EQ(after->screen, "mapa");
    EXPECT_EQ(after->phase, "faza2");
  }
  EXPECT_EQ(media.read("cont.tll"), c.reached) << "choosing a level saves nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapNavigation,
    ::testing::Values(
        NavigationCase{"StartsOnTheLevelReached", "9", {}, 9},
        NavigationCase{"LeftStepsBack", "9", {"left", "left"}, 7},
        NavigationCase{"UpGoesARowBack", "9", {"up"}, 3},
        NavigationCase{"UpThenDownComesBack", "9", {"up", "down"}, 9},
        NavigationCase{"RightOfTheReachedIsLocked", "9", {"right"}, 0},
        NavigationCase{"DownFromTheReachedIsLocked", "9", {"down"}, 0},
        NavigationCase{"LockedThenBackIsOpenAgain", "9", {"right", "left"}, 9},
        NavigationCase{"NothingBeforeTheFirst", "1", {"left", "up"}, 1},
        NavigationCase{"NothingAfterTheLast", "30", {"right", "down"}, 30},
        NavigationCase{"TheKeypadToo", "9", {"[4]", "[2]"}, 2}),
    [](const ::testing::TestParamInfo<NavigationCase>& i) { return std::string(i.param.name); });

struct LeaveCase {
  const char* name;
  const char* how;  // a key name, or "tap" for the back tab
};

class MapLeaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(MapLeaving, ReturnsToTheMainMenu) {
  TempMedia media;
  media.write("cont.tll", "4");
  Script s;
  s.tap_key(kMenuLive, "l");
  std::string how = GetParam().how;
  if (how == "tap") {
    MapLayout l = map_layout(480, 640, 2);
    s.tap_point(kMapLive, l.back.x + l.back.w / 2, l.back.y + l.back.h / 2);
  } else {
    s.tap_key(kMapLive, how.c_str());
  }
  // Continue, once the menu is live again: the map changed nothing.
  s.tap_key(kMapLive + 60, "down");
  s.tap_key(kMapLive + 64, "return");
  s.end(kMapLive + 66);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  const TraceLine* left = at_frame(run.trace, kMapLive + 1);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->screen, "intro");
  EXPECT_EQ(left->phase, "faza1");
  const TraceLine* play = at_frame(run.trace, kMapLive + 65);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->screen, "gra");
  EXPECT_EQ(play->level, 4);
}

INSTANTIATE_TEST_SUITE_P(Ways, MapLeaving,
                         ::testing::Values(LeaveCase{"Escape", "escape"}, LeaveCase{"L", "l"},
                                           LeaveCase{"BackTab", "tap"}),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) {
                           return std::string(i.param.name);
                         });

// A tap on a tile starts its level; a tap on a locked one does nothing.
TEST(MapTaps, ATileStartsItsLevelUnlessLocked) {
  MapLayout l = map_layout(480, 640, 2);
  struct Case {
    int level, started;
  } cases[] = {{3, 3}, {6, 6}, {7, 0}, {30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    TempMedia media;
    media.write("cont.tll", "6");
    Script s;
    s.tap_key(kMenuLive, "l");
    MapRect t = map_tile_rect(l, c.level);
    s.tap_point(kMapLive, t.x + t.w / 2, t.y + t.h / 2);
    s.end(kMapLive + 3);
    ProgramRun run = run_program(media, s.text());
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLine* after = at_frame(run.trace, kMapLive + 1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->screen, c.started ? "gra" : "mapa");
    if (c.started) EXPECT_EQ(after->level, c.started);
  }
}

// The gamepad's left stick pressed opens the map, its south button starts the
// level, and on the hand-held the intro's tab opens it by a tap.
TEST(MapOpening, GamepadButtonAndIntroTab) {
  {
    TempMedia media;
    media.write("cont.tll", "5");
    Script s;
    s.line(kMenuLive, "button 9").line(kMenuLive + 1, "buttonup 9");
    s.line(kMapLive, "button 0").line(kMapLive + 1, "buttonup 0");
    s.end(kMapLive + 3);
    ProgramRun run = run_program(media, s.text());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(at_frame(run.trace, kMenuLive + 1)->screen, "mapa");
    EXPECT_EQ(at_frame(run.trace, kMapLive + 1)->screen, "gra");
    EXPECT_EQ(at_frame(run.trace, kMapLive + 1)->level, 5);
  }
  for (const char* config : {"1 1 240 320", "4 1 240 320"}) {
    SCOPED_TRACE(config);
    TempMedia media;
    media.write("config.tll", config);
    MapRect tab = map_tap_area(240, 320, 1, 1);
    ASSERT_GT(tab.w, 0);
    Script s;
    s.tap_point(kMenuLive, tab.x + tab.w / 2, tab.y + tab.h / 2);
    s.end(kMenuLive + 3);
    ProgramRun run = run_program(media, s.text());
    ASSERT_EQ(run.status, 0) << run.err;
    // Only where a stylus is the device's pointer is there a tab to tap.
    bool touch = config[0] == '1';
    EXPECT_EQ(at_frame(run.trace, kMenuLive + 1)->screen, touch ? "mapa" : "intro");
  }
}

// Level 2 won again from the map, with 5 reached: the next level follows as
// usual, cont.tll keeps 5, and back in the menu Continue plays level 5.
TEST(MapReplay, AnEarlierLevelNeverLowersTheLevelReached) {
  TempMedia media;
  media.write("opt.tll", "5 8 0 1 1");
  media.write("cont.tll", "5");
  std::vector<std::string> moves = solutions(media);
  Script s;
  s.tap_key(kMenuLive, "l");
  int start = keys(s, kMapLive, {"left", "left", "left"});
  s.tap_key(start, "return");
  int next = play(s, start, moves[1]);
  // Save and quit from level 3 once it is in play, then Continue.
  s.tap_key(next + kFirstMove, "q");
  s.tap_key(next + kFirstMove + 4, "return");
  int menu = next + kFirstMove + 40;
  s.tap_key(menu, "down");
  s.tap_key(menu + 4, "return");
  s.end(menu + 6);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(at_frame(run.trace, start + 1)->level, 2);
  const TraceLine* after = at_frame(run.trace, next);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->screen, "gra");
  EXPECT_EQ(after->level, 3);
  EXPECT_EQ(media.read("cont.tll"), "5");
  const TraceLine* again = at_frame(run.trace, menu + 5);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->screen, "gra");
  EXPECT_EQ(again->level, 5);
}

// All thirty levels played from level 1 of the map make, frame for frame from
// the start of level 1, the trace of the same game begun with New game, and
// save the same cont.tll.
TEST(MapWholeGame, SameTraceAsNewGame) {
  struct Run {
    std::vector<TraceLine> from_start;
    std::string saved;
  };
  auto run_game = [](bool through_map) {
    TempMedia media;
    media.remove("cont.tll");
    std::vector<std::string> moves = solutions(media);
    Script s;
    int start = kMenuLive;
    if (through_map) {
      s.tap_key(kMenuLive, "l");
      start = kMapLive;
    }
    s.tap_key(start, "return");
    int frame = start;
    for (int n = 0; n < 30; n++) frame = play(s, frame, moves[n]);
    int end = frame + 460;  // the end screen, back to the intro
    s.end(end);
    ProgramRun run = run_program(media, s.text());
    EXPECT_EQ(run.status, 0) << run.err;
    Run r;
    for (const TraceLine& t : run.trace)
      if (t.frame > start) {
        r.from_start.push_back(t);
        r.from_start.back().frame -= start;
      }
    r.saved = media.read("cont.tll");
    return r;
  };
  Run menu = run_game(false), map = run_game(true);
  ASSERT_EQ(map.from_start.size(), menu.from_start.size());
  ASSERT_FALSE(menu.from_start.empty());
  EXPECT_EQ(menu.from_start.back().screen, "intro");
  for (size_t i = 0; i < menu.from_start.size(); i++) {
    const TraceLine &a = menu.from_start[i], &b = map.from_start[i];
    ASSERT_EQ(a.frame, b.frame);
    ASSERT_EQ(std::vector<std::string>({a.screen, a.phase, a.music_name}),
              std::vector<std::string>({b.screen, b.phase, b.music_name}))
        << "frame " << a.frame;
    ASSERT_EQ(std::vector<int>({a.level, a.piece_x, a.piece_y, a.move_direction, a.undo_count,
                                a.sound_on, a.music_level, a.sfx_level}),
              std::vector<int>({b.level, b.piece_x, b.piece_y, b.move_direction, b.undo_count,
                                b.sound_on, b.music_level, b.sfx_level}))
        << "frame " << a.frame;
  }
  EXPECT_EQ(menu.saved, "30");
  EXPECT_EQ(map.saved, menu.saved);
}

}  // namespace
