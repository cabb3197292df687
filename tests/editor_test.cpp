// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor: its verdict against the level solver's, the pack text
// written back, and whole-program runs that draw, save and test-play levels.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "game/level_text.h"
#include "game/solver.h"
#include "game/verdict.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"

namespace {

const std::string kShipped = QUINDLE_SOURCE_DIR "/content/levels.txt";
const std::string kThree = QUINDLE_SOURCE_DIR "/tests/fixtures/packs/three.txt";

LevelText read_pack(const std::string& path) {
  LevelText text;
  char err[256] = "";
  EXPECT_TRUE(split_level_text(read_file_text(path).c_str(), &text, err, sizeof err)) << err;
  return text;
}

// The figures the solver tool prints for each level, by level number.
std::map<int, std::string> solver_figures(const std::string& path) {
  std::string cmd = std::string(QUINDLE_BUILD_DIR) + "/tools/solver " + path + " --rate";
  FILE* p = popen(cmd.c_str(), "r");
  std::map<int, std::string> figures;
  if (!p) return figures;
  char line[512];
  int level = 0;
  while (fgets(line, sizeof line, p)) {
    std::string l = line;
    if (l.back() == '\n') l.pop_back();
    if (sscanf(line, "level %d:", &level) == 1) continue;
    if (l.rfind("  figures: ", 0) == 0) figures[level] = l.substr(11);
  }
  pclose(p);
  return figures;
}

TEST(EditorVerdict, EqualsTheSolversFiguresOnEveryShippedLevel) {
  LevelText shipped = read_pack(kShipped);
  std::map<int, std::string> figures = solver_figures(kShipped);
  ASSERT_EQ(figures.size(), shipped.levels.size());
  for (size_t l = 0; l < shipped.levels.size(); l++) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    LevelVerdict v;
    judge_level(shipped.levels[l].cells, &v);
    EXPECT_TRUE(v.winnable);
    EXPECT_EQ(std::string(v.text), "Winnable: " + figures[(int)l + 1]);
  }
}

void board_of(const std::vector<std::string>& rows, Board b) {
  memset(b, 0, sizeof(Board));
  for (int y = 0; y < (int)rows.size(); y++)
    for (int x = 0; x < (int)rows[y].size(); x++) b[x][y] = design_char_code(rows[y][x]);
}

TEST(EditorVerdict, BrokenBoardsSayWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    const char* text;
  } cases[] = {
      {"Empty", {}, "Cannot be won: no start"},
      {"NoStart", {"..11G"}, "Cannot be won: no start"},
      {"NoGoal", {"..S11"}, "Cannot be won: no goal"},
      // A teleport without a partner keeps the piece where it is: that may win
      // (only the goal left), and is said only when the level cannot be won.
      {"LoneTeleportWins", {"S1A.G"}, nullptr},
      {"LoneTeleport", {"S1A", "", "1G"}, "Cannot be won: teleport A has no partner a"},
      {"LonePartner", {"S1c", "", "1G"}, "Cannot be won: teleport c has no partner C"},
      {"Unreachable", {"S1G", "....", "...1"}, "Cannot be won: the cell at column 4, row 3 cannot be reached"},
      {"GoalUnreachable", {"S11", "", "..G"}, "Cannot be won: the cell at column 3, row 3 cannot be reached"},
      {"NoSimpleReason", {"S2G"}, "Cannot be won"},
      {"ArrowAgainst", {"S<G"}, "Cannot be won"},
      {"ThroughATeleport", {"SA..", "", "..a1G"}, "Winnable: moves 3, solutions 1, forced 100%,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board b;
    board_of(c.rows, b);
    LevelVerdict v;
    judge_level(b, &v);
    SolveResult r;
    bool solvable = solve_level(b, &r);
    EXPECT_EQ(v.winnable, solvable) << "the editor and the solver disagree";
    if (!c.text) EXPECT_EQ(std::string(v.text).rfind("Winnable: ", 0), 0u) << v.text;
    else if (v.winnable) EXPECT_EQ(std::string(v.text).rfind(c.text, 0), 0u) << v.text;
    else EXPECT_STREQ(v.text, c.text);
  }
}

// Every shipped level's text, split and joined again, is the same text: the
// editor saves an unchanged pack byte for byte, comments and all.
TEST(EditorPackText, SplitAndJoinedIsTheSameText) {
  std::string text = read_file_text(kShipped);
  LevelText pack;
  char err[256];
  ASSERT_TRUE(split_level_text(text.c_str(), &pack, err, sizeof err)) << err;
  EXPECT_EQ(join_level_text(pack), text);
  std::string three = read_file_text(kThree);
  ASSERT_TRUE(split_level_text(three.c_str(), &pack, err, sizeof err)) << err;
  EXPECT_EQ(join_level_text(pack), three);
}

// ---- Whole-program runs

// Types into the editor: a tap every two frames, Shift held around the
// characters that need it on a US keyboard.
class EditorScript {
 public:
  explicit EditorScript(int from = 30) : frame_(from) {}
  void key(const char* name) {
    script_.tap_key(frame_, name);
    frame_ += 2;
  }
  void shifted(const char* name) {
    script_.line(frame_, "key left shift");
    script_.tap_key(frame_ + 1, name);
    script_.line(frame_ + 2, "keyup left shift");
    frame_ += 4;
  }
  void ctrl(const char* name) { with("left ctrl", name); }
  // The key `name` with the modifier key `modifier` held around it.
  void with(const std::string& modifier, const char* name) {
    script_.line(frame_, "key " + modifier);
    script_.tap_key(frame_ + 1, name);
    script_.line(frame_ + 2, "keyup " + modifier);
    frame_ += 4;
  }
  void character(char c) {
    static const char plain[] = "1234567890-=[];',./`", shifted_[] = "!@#$%^&*()_+{}:\"<>?~";
    const char* p = strchr(shifted_, c);
    std::string name(1, p ? plain[p - shifted_] : (char)tolower(c));
    if (c == ' ') name = "space";
    if (p || isupper((unsigned char)c)) shifted(name.c_str());
    else key(name.c_str());
  }
  // Moves the cursor from (x, y) to (tx, ty).
  void move(int& x, int& y, int tx, int ty) {
    for (; x < tx; x++) key("right");
    for (; x > tx; x--) key("left");
    for (; y < ty; y++) key("down");
    for (; y > ty; y--) key("up");
  }
  void wait(int frames) { frame_ += frames; }
  int frame() const { return frame_; }
  Script& script() { return script_; }

 private:
  Script script_;
  int frame_;
};

// The shipped level with the most kinds of cell: the one that asks most of
// the editor's keys.
int richest_level(const LevelText& shipped) {
  int best = 0, best_kinds = 0;
  for (size_t l = 0; l < shipped.levels.size(); l++) {
    int kinds[32] = {};
    int n = 0;
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++)
        if (!kinds[shipped.levels[l].cells[x][y]]++) n++;
    if (n > best_kinds) best = (int)l, best_kinds = n;
  }
  return best;
}

TEST(Editor, RebuildsAShippedLevelFromAnEmptyBoardAndSavesIt) {
  LevelText shipped = read_pack(kShipped);
  const LevelDesign& level = shipped.levels[richest_level(shipped)];
  TempMedia media;
  media.write("cont.tll", "4");
  EditorScript s;
  int x = 0, y = 0;
  for (int ty = 0; ty < 10; ty++)
    for (int tx = 0; tx < 10; tx++) {
      int code = level.cells[tx][ty];
      if (code == CELL_EMPTY) continue;
      s.move(x, y, tx, ty);
      s.character(code_design_char(code));
    }
  s.key("f2");
  for (const char* c = level.name; *c; c++) s.character(*c);
  s.key("return");
  s.ctrl("s");
  s.wait(4);
  s.script().line(s.frame(), "shot editor.bmp");
  s.script().end(s.frame() + 2);
  std::string pack = media.root() + "/made.txt";
  ProgramRun run = run_program(media, s.script().text(), {"--edit", pack});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.trace.back().screen, "edytor");
  char rows[111];
  format_design_rows(level.cells, rows);
  EXPECT_EQ(read_file_text(pack), "# Levels made with the Quindle editor.\n\nlevel 1: " +
                                      std::string(level.name) + "\n" + rows);
  EXPECT_EQ(media.read("cont.tll"), "4") << "editing never touches the game's progress";
}

// Levels are added, moved (with Ctrl, or Shift where a browser keeps Ctrl+Page
// Up for its tabs) and removed; the pack is saved numbered anew, each level's
// comment going with it.
class EditorMoves : public ::testing::TestWithParam<const char*> {};

TEST_P(EditorMoves, AddsMovesAndRemovesLevels) {
  TempMedia media;
  std::string pack = media.root() + "/three.txt";
  media.write("../three.txt", read_file_text(kThree));
  EditorScript s;
  s.key("page down");
  s.key("page down");      // level 3, "Short cut"
  s.with(GetParam(), "page up");  // now level 2
  s.key("insert");         // a new empty level 3
  s.key("s");
  s.key("right");
  s.key("g");
  s.key("f2");
  for (char c : std::string("Tiny")) s.character(c);
  s.key("return");
  s.key("page up");
  s.key("page up");        // level 1, "First steps"
  s.ctrl("delete");
  s.ctrl("delete");        // asked, then removed
  s.ctrl("s");
  s.script().end(s.frame() + 4);
  ProgramRun run = run_program(media, s.script().text(), {"--edit", pack});
  ASSERT_EQ(run.status, 0) << run.err;
  LevelText three = read_pack(kThree), saved = read_pack(pack);
  ASSERT_EQ(saved.levels.size(), 3u);
  EXPECT_STREQ(saved.levels[0].name, "Short cut");
  EXPECT_EQ(saved.leads[0], three.leads[2]) << "the comment moves with its level";
  EXPECT_EQ(memcmp(saved.levels[0].cells, three.levels[2].cells, sizeof(Board)), 0);
  EXPECT_STREQ(saved.levels[1].name, "Tiny");
  EXPECT_EQ(saved.levels[1].cells[0][0], CELL_START);
  EXPECT_EQ(saved.levels[1].cells[1][0], CELL_GOAL);
  EXPECT_STREQ(saved.levels[2].name, "Round trip");
  EXPECT_EQ(saved.preamble, three.preamble);
}
INSTANTIATE_TEST_SUITE_P(Modifier, EditorMoves,
                         ::testing::Values("left ctrl", "left shift"));

// F5 plays the level from its start through the game screen; its win leads
// back to the editor, and nothing of the game's progress is written.
TEST(Editor, TestPlayWinsBackToTheEditor) {
  TempMedia media;
  media.write("cont.tll", "9");
  media.write("opt.tll", "5 8 0 1 1");
  LevelText three = read_pack(kThree);
  SolveResult r;
  ASSERT_TRUE(solve_level(three.levels[0].cells, &r));
  Script script;
  script.tap_key(30, "f5");
  int frame = 30 + 170;
  for (const char* m = r.moves; *m; m++, frame += 10)
    script.tap_key(frame, arrow_key_name(letter_direction(*m)));
  int won = frame - 10 + 7;
  script.end(won + 40);
  std::string pack = media.root() + "/three.txt";
  media.write("../three.txt", read_file_text(kThree));
  ProgramRun run = run_program(media, script.text(), {"--edit", pack});
  ASSERT_EQ(run.status, 0) << run.err;
  const TraceLine* playing = at_frame(run.trace, 30 + 170);
  ASSERT_NE(playing, nullptr);
  EXPECT_EQ(playing->screen, "gra");
  EXPECT_EQ(playing->level, 1);
  const TraceLine* back = at_frame(run.trace, won);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->screen, "edytor");
  EXPECT_EQ(run.trace.back().screen, "edytor");
  EXPECT_EQ(media.read("cont.tll"), "9");
  EXPECT_EQ(read_file_text(pack), read_file_text(kThree)) << "not saved: the pack stays";
}

TEST(Editor, LeavingWithChangesAsksFirstAndKeepsTheFile) {
  TempMedia media;
  std::string pack = media.root() + "/p.txt";
  media.write("../p.txt", read_file_text(kThree));
  Script script;
  script.tap_key(30, "9");
  script.tap_key(32, "escape");
  script.line(40, "end");
  ProgramRun asked = run_program(media, script.text(), {"--edit", pack});
  EXPECT_EQ(asked.trace.back().frame, 40) << "the first Escape only asks";
  Script twice;
  twice.tap_key(30, "9");
  twice.tap_key(32, "escape");
  twice.tap_key(34, "escape");
  twice.line(60, "end");
  ProgramRun left = run_program(media, twice.text(), {"--edit", pack});
  ASSERT_EQ(left.status, 0) << left.err;
  EXPECT_LT(left.trace.back().frame, 40) << "the second Escape leaves";
  EXPECT_EQ(read_file_text(pack), read_file_text(kThree));
}

TEST(Editor, RefusesAFileThatIsNoLevelText) {
  TempMedia media;
  media.write("bad.txt", "level 1: A\n..S1G....\n");
  ProgramRun run = run_program(media, "5 end\n", {"--edit", media.path("bad.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, media.path("bad.txt") + " line 2: a row has 9 cells, 10 expected\n");
  EXPECT_TRUE(run.trace.empty());
}

}  // namespace
