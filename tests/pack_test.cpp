// SPDX-License-Identifier: GPL-3.0-or-later
// Level packs: --levels FILE plays a pack of 1 to 30 levels instead of the
// shipped thirty. A pack is proven winnable before anything is written; its
// progress lives in its own folder and the main game's files stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <vector>
#include "app/settings.h"
#include "game/level_sets.h"
#include "game/pack.h"
#include "platform/paths.h"
#include "res/archive.h"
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

// The level map's sets: the shipped levels first, then the packs of the save
// folder's packs/ and the media folder's, by name; a malformed or unwinnable
// pack is listed as refused with its fault, anything else in the folder is
// passed over.
TEST(LevelPackSets, PacksFoldersListTheirPacksAndTheirFaults) {
  TempMedia media;
  const std::string saves = media.root() + "/saves/";
  mkdir(saves.c_str(), 0755);
  mkdir((saves + "packs").c_str(), 0755);
  mkdir(media.path("packs").c_str(), 0755);
  std::vector<RefusedPack> refused = refused_packs();
  for (size_t i = 0; i < refused.size(); i++) {
    std::string name = "bad" + std::to_string(i) + ".txt";
    FILE* f = fopen((saves + "packs/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(refused[i].text.data(), 1, refused[i].text.size(), f);
    fclose(f);
  }
  media.write("packs/three.txt", read_file_text(kThree));
  media.write("packs/.hidden.txt", read_file_text(kThree));
  mkdir(media.path("packs/folder.txt").c_str(), 0755);
  ASSERT_TRUE(join_path(media_folder, media.dir().c_str(), ""));
  choose_save_folder(saves.c_str(), false);
  find_level_sets();
  ASSERT_EQ(level_set_count, (int)refused.size() + 2);
  EXPECT_STREQ(level_sets[0].name, "Quindle");
  EXPECT_STREQ(level_sets[0].path, "");
  EXPECT_EQ(level_sets[0].levels, 30);
  EXPECT_FALSE(level_sets[0].refused);
  for (size_t i = 0; i < refused.size(); i++) {
    SCOPED_TRACE(refused[i].name);
    const LevelSet& set = level_sets[1 + i];
    EXPECT_EQ(std::string(set.name), "bad" + std::to_string(i) + ".txt");
    EXPECT_TRUE(set.refused);
    // The fault as --levels says it, without the file's name.
    std::string said = refused[i].message;
    EXPECT_EQ(std::string(set.reason), said.substr(said.find_first_not_of(": ")));
    EXPECT_FALSE(choose_level_set(1 + (int)i));
  }
  const LevelSet& three = level_sets[level_set_count - 1];
  EXPECT_STREQ(three.name, "three.txt");
  EXPECT_EQ(three.levels, 3);
  EXPECT_FALSE(three.refused);
  EXPECT_EQ(current_set, 0);
}

// A pack chosen on the map plays as --levels plays it: its level 1 won there
// saves its level reached in its own folder, where --levels then finds it,
// and the main game's files stay as they were. Back on the shipped set, the
// main game's level reached is the map's again.
TEST(LevelPackSets, APackChosenOnTheMapKeepsItsProgressAsLevelsDoes) {
  TempMedia media;
  media.write("cont.tll", "4");
  media.write("opt.tll", "5 8 0 1 1");
  mkdir(media.path("packs").c_str(), 0755);
  media.write("packs/a-wall.txt", level(1, "Line") + level(2, "Wall", "..S.1G...."));
  media.write("packs/b-three.txt", read_file_text(kThree));
  std::vector<std::string> moves = pack_solutions(kThree);
  ASSERT_EQ(moves.size(), 3u);
  Script s;
  s.tap_key(40, "l");
  s.tap_key(60, "up");      // onto the set's name
  s.tap_key(64, "right");   // a-wall.txt: refused
  s.tap_key(68, "return");  // nothing to start
  s.tap_key(72, "right");   // b-three.txt, played from here on
  s.tap_key(76, "return");  // down to its levels
  int start = 80;
  s.tap_key(start, "return");
  int next = play(s, start, moves[0].c_str());
  s.end(next + 2);
  ProgramRun run = run_program(media, s.text());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(at_frame(run.trace, 75)->screen, "mapa") << "a refused pack starts nothing";
  const TraceLine* begun = at_frame(run.trace, start + 1);
  ASSERT_NE(begun, nullptr);
  EXPECT_EQ(begun->screen, "gra");
  EXPECT_EQ(begun->level, 1);
  EXPECT_EQ(at_frame(run.trace, next)->level, 2);
  std::string folder = pack_folder(kThree);
  EXPECT_EQ(media.read(folder + "cont.tll"), "2");
  EXPECT_EQ(media.read("cont.tll"), "4");
  EXPECT_EQ(media.read("opt.tll"), "5 8 0 1 1");

  Script again;
  again.tap_key(40, "down");  // Continue
  again.tap_key(44, "return");
  again.end(46);
  ProgramRun by_option = run_program(media, again.text(), {"--levels", media.path("packs/b-three.txt")});
  ASSERT_EQ(by_option.status, 0) << by_option.err;
  EXPECT_EQ(at_frame(by_option.trace, 45)->level, 2);

  // The map again: the pack is chosen, then the shipped set (left twice).
  Script back;
  back.tap_key(40, "l");
  back.tap_key(60, "up");
  back.tap_key(64, "right");
  back.tap_key(68, "right");
  back.tap_key(72, "left");
  back.tap_key(76, "left");
  back.tap_key(80, "down");
  back.tap_key(84, "return");
  back.end(86);
  ProgramRun shipped = run_program(media, back.text());
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  EXPECT_EQ(at_frame(shipped.trace, 85)->screen, "gra");
  EXPECT_EQ(at_frame(shipped.trace, 85)->level, 4);
}

}  // namespace
