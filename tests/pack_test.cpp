// SPDX-License-Identifier: GPL-3.0-or-later
// Level packs: --levels FILE plays a pack of 1 to 30 levels instead of the
// shipped thirty. A pack is proven winnable before anything is written; its
// progress lives in its own folder and the main game's files stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <vector>
#include "game/pack.h"
#include "game/solver.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"
#include "tools/common/level_design.h"

namespace {

const std::string kThree = QUINDLE_SOURCE_DIR "/tests/fixtures/packs/three.txt";

std::string rows(const std::string& first = "..S11G....") {
  std::string text = first + "\n";
  for (int i = 1; i < 10; i++) text += "..........\n";
  return text;
}

std::string level(int n, const std::string& name, const std::string& first = "..S11G....") {
  return "level " + std::to_string(n) + ": " + name + "\n" + rows(first);
}

struct RefusedPack {
  const char* name;
  std::string text;
  const char* message;  // after "FILE"
};

std::vector<RefusedPack> refused_packs() {
  std::string nine = "level 1: Short\n..S11G...\n" + rows().substr(11);
  std::string thirty_one;
  for (int n = 1; n <= 31; n++) thirty_one += level(n, "L" + std::to_string(n));
  return {
      {"ShortRow", nine, " line 2: a row has 9 cells, 10 expected"},
      {"UnknownCell", level(1, "X", "..S11G..Z."), " line 2: unknown cell 'Z' in column 9"},
      {"Unwinnable", level(1, "Line") + level(2, "Wall", "..S.1G...."),
       ": level 2 'Wall' cannot be won"},
      {"NoStart", level(1, "Lost", "...11G...."),
       ": level 1 'Lost' cannot be won (it has no start cell)"},
      {"OutOfOrder", level(2, "Two"), " line 1: level 2 where level 1 was expected"},
      {"Empty", "# nothing but a comment\n", ": no levels (a pack holds 1 to 30)"},
      {"TooMany", thirty_one, " line 331: more than 30 levels"},
      {"NulByte", std::string("level 1: A\0B\n", 13) + rows(), ": not a level text (it holds NUL bytes)"},
  };
}

TEST(LevelPack, RefusedPacksNameTheFaultAndWriteNothing) {
  for (const RefusedPack& c : refused_packs()) {
    SCOPED_TRACE(c.name);
    TempMedia media;
    media.write("cont.tll", "7");
    media.write("opt.tll", "3 4 0 1 1");
    media.write("pack.txt", c.text);
    ProgramRun run = run_program(media, "5 end\n", {"--levels", media.path("pack.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, media.path("pack.txt") + c.message + "\n");
    EXPECT_TRUE(run.trace.empty()) << "a refused pack opens no window";
    EXPECT_EQ(media.read("cont.tll"), "7");
    EXPECT_EQ(media.read("opt.tll"), "3 4 0 1 1");
    EXPECT_FALSE(media.exists("pack-saves"));
  }
}

TEST(LevelPack, AFileThatIsNoPackIsNamed) {
  TempMedia media;
  ProgramRun missing = run_program(media, "5 end\n", {"--levels", media.path("none.txt")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, media.path("none.txt") + ": No such file or directory\n");
  ProgramRun folder = run_program(media, "5 end\n", {"--levels", media.root()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, media.root() + ": not a regular file\n");
}

// The pack's id follows its cells: the same levels under another name or with
// other comments keep their progress, a changed cell starts afresh.
TEST(LevelPack, IdFollowsTheCellsOnly) {
  char err[256];
  std::string a = level(1, "One") + level(2, "Two", "..S111G...");
  ASSERT_TRUE(check_level_pack(a.c_str(), a.size(), "a", err, sizeof err)) << err;
  std::string id = level_pack_id();
  std::string renamed = "# a comment\n" + level(1, "Uno") + "\n" + level(2, "Dos", "..S111G...");
  ASSERT_TRUE(check_level_pack(renamed.c_str(), renamed.size(), "b", err, sizeof err)) << err;
  EXPECT_EQ(level_pack_id(), id);
  std::string changed = level(1, "One") + level(2, "Two", "..S1111G..");
  ASSERT_TRUE(check_level_pack(changed.c_str(), changed.size(), "c", err, sizeof err)) << err;
  EXPECT_NE(level_pack_id(), id);
  EXPECT_EQ(id.size(), 16u);
}

// The shipped levels are a pack like any other: their text, read as a pack,
// gives exactly the boards of the generated level file.
TEST(LevelPack, TheShippedLevelsReadAsAPack) {
  std::string text = read_file_text(QUINDLE_SOURCE_DIR "/content/levels.txt");
  char err[256];
  ASSERT_TRUE(check_level_pack(text.c_str(), text.size(), "levels.txt", err, sizeof err)) << err;
  LevelDesign designs[LEVEL_COUNT];
  int count = 0;
  ASSERT_TRUE(parse_designs(text.c_str(), designs, LEVEL_COUNT, &count, err, sizeof err));
  ASSERT_EQ(count, 30);
  TempMedia media;
  Board shipped[30];
  ASSERT_TRUE(read_level_file(media.path("level.txt").c_str(), shipped, err, sizeof err));
  for (int l = 0; l < 30; l++)
    EXPECT_EQ(memcmp(designs[l].cells, shipped[l], sizeof(Board)), 0) << "level " << l + 1;
}

// Frames from the start of a level to its play phase, and between moves (as
// the whole-game tests play).
const int kFirstMove = 170, kMoveGap = 10, kGlide = 8;

int play(Script& script, int start, const char* moves) {
  int frame = start + kFirstMove;
  for (const char* m = moves; *m; m++, frame += kMoveGap)
    script.tap_key(frame, arrow_key_name(letter_direction(*m)));
  return frame - kMoveGap + kGlide - 1;
}

std::vector<std::string> pack_solutions(const std::string& path) {
  LevelDesign designs[LEVEL_COUNT];
  int count = 0;
  char err[256];
  EXPECT_TRUE(read_design_file(path.c_str(), designs, LEVEL_COUNT, &count, err, sizeof err));
  std::vector<std::string> moves;
  for (int l = 0; l < count; l++) {
    SolveResult r;
    EXPECT_TRUE(solve_level(designs[l].cells, &r));
    moves.push_back(r.moves);
  }
  return moves;
}

std::string pack_folder(const std::string& path) {
  std::string text = read_file_text(path);
  char err[256];
  EXPECT_TRUE(check_level_pack(text.c_str(), text.size(), "pack", err, sizeof err)) << err;
  return "pack-saves/" + std::string(level_pack_id()) + "/";
}

// New game plays the pack's three levels by their solutions; after the third
// comes the end screen. The pack's progress is in its own folder; the main
// game's cont.tll and opt.tll are as they were.
TEST(LevelPack, PlaysThroughToTheEndScreenAndKeepsItsOwnProgress) {
  TempMedia media;
  media.write("cont.tll", "7");
  media.write("opt.tll", "5 8 0 1 1");
  std::vector<std::string> moves = pack_solutions(kThree);
  ASSERT_EQ(moves.size(), 3u);
  Script script;
  int start = 60;
  script.tap_key(start, "return");  // New game
  std::vector<int> starts;
  for (const std::string& m : moves) {
    starts.push_back(start);
    start = play(script, start, m.c_str());
  }
  script.line(start + 40, "end");
  ProgramRun run = run_program(media, script.text(), {"--levels", kThree});
  ASSERT_EQ(run.status, 0) << run.err;
  for (int n = 1; n <= 3; n++) {
    const TraceLine* t = at_frame(run.trace, starts[n - 1]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->screen, "gra");
    EXPECT_EQ(t->level, n);
  }
  const TraceLine* end = at_frame(run.trace, start);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->screen, "koniecgry");
  for (const TraceLine& t : run.trace) ASSERT_NE(t.screen, "bad") << "frame " << t.frame;

  std::string folder = pack_folder(kThree);
  EXPECT_EQ(media.read(folder + "cont.tll"), "3");
  EXPECT_EQ(media.read(folder + "opt.tll"), "5 8 0 1 1") << "the player's options came along";
  EXPECT_EQ(media.read("cont.tll"), "7");
  EXPECT_EQ(media.read("opt.tll"), "5 8 0 1 1");
}

// Continue in a pack goes to the pack's level reached, not the main game's,
// and a pack never reached before starts at its first level.
TEST(LevelPack, ContinueTakesThePacksOwnLevel) {
  struct Case {
    const char* saved;  // the pack's cont.tll, nullptr for none
    int level;
  } cases[] = {{nullptr, 1}, {"2", 2}, {"3", 3}, {"9", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "none");
    TempMedia media;
    media.write("cont.tll", "12");
    std::string folder = pack_folder(kThree);
    if (c.saved) {
      mkdir(media.path("pack-saves").c_str(), 0755);
      mkdir(media.path(folder).c_str(), 0755);
      media.write(folder + "cont.tll", c.saved);
    }
    Script script;
    script.tap_key(40, "down");  // Continue
    script.tap_key(44, "return");
    script.line(50, "end");
    ProgramRun run = run_program(media, script.text(), {"--levels", kThree});
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLine* t = at_frame(run.trace, 44);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->screen, "gra");
    EXPECT_EQ(t->level, c.level);
    EXPECT_EQ(media.read("cont.tll"), "12");
  }
}

}  // namespace
