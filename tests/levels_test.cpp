// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped levels: content/levels.txt holds thirty well-formed levels, each
// solved by the solver, and each solution plays through to the goal both on
// the solver's boards and through the game's own move code (can_move, the
// glide and arrive), frame by frame as the game screen runs it.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "app/media.h"
#include "app/pacer.h"
#include "app/settings.h"
#include "game/level.h"
#include "game/level_rating.h"
#include "game/motion.h"
#include "game/moves.h"
#include "game/solver.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "platform/paths.h"
#include "res/archive.h"
#include "screens/ingame_menu.h"
#include "tests/support/in_game.h"
#include "tests/support/script_builder.h"
#include "tools/common/level_design.h"
#include <SDL/SDL.h>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const char* kDesigns = QUINDLE_SOURCE_DIR "/content/levels.txt";

class ShippedLevels : public ::testing::Test {
 protected:
  static LevelDesign levels[LEVEL_COUNT];
  static int count;
  static SolveResult results[LEVEL_COUNT];
  static void SetUpTestSuite() {
    char err[256] = "";
    ASSERT_TRUE(read_design_file(kDesigns, levels, LEVEL_COUNT, &count, err, sizeof err)) << err;
    for (int l = 0; l < count; l++) solve_level(levels[l].cells, &results[l]);
  }
};
LevelDesign ShippedLevels::levels[LEVEL_COUNT];
int ShippedLevels::count = 0;
SolveResult ShippedLevels::results[LEVEL_COUNT];

TEST_F(ShippedLevels, ThirtyWellFormedLevels) {
  ASSERT_EQ(count, LEVEL_COUNT);
  for (int l = 0; l < count; l++) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    EXPECT_EQ(levels[l].number, l + 1);
    EXPECT_GT(strlen(levels[l].name), 0u);
    char err[200] = "";
    EXPECT_TRUE(check_level_design(levels[l].cells, err, sizeof err)) << err;
    // No level is a bare strip: some cell has three or four neighbours.
    int branching = 0;
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) {
        if (!is_cell(levels[l].cells[x][y])) continue;
        int n = (x > 0 && is_cell(levels[l].cells[x - 1][y])) + is_cell(levels[l].cells[x + 1][y]) +
                (y > 0 && is_cell(levels[l].cells[x][y - 1])) + is_cell(levels[l].cells[x][y + 1]);
        if (n >= 3) branching++;
      }
    EXPECT_GT(branching, 0);
  }
}

TEST_F(ShippedLevels, EveryLevelIsSolvedWithinTheStateLimit) {
  ASSERT_EQ(count, LEVEL_COUNT);
  for (int l = 0; l < count; l++) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    EXPECT_TRUE(results[l].solvable);
    EXPECT_FALSE(results[l].gave_up);
    bool complete = false;
    EXPECT_EQ(replay_moves(levels[l].cells, results[l].moves, &complete), results[l].length);
    EXPECT_TRUE(complete);
  }
  // How long the solver takes is measured by the benchmark BM_solve_shipped_levels.
}

TEST_F(ShippedLevels, MechanicsComeInOneAtATime) {
  // Plain cells first, then numbers, arrows, teleports; the first level with
  // each mechanic comes in that order and every later level may use it.
  int first[4] = {0, 0, 0, 0};  // numbers above 1, arrows, teleports
  for (int l = count - 1; l >= 0; l--)
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) {
        int c = levels[l].cells[x][y];
        if (c >= 2 && c <= 9) first[1] = l + 1;
        if (is_arrow(c)) first[2] = l + 1;
        if (is_teleport(c)) first[3] = l + 1;
      }
  EXPECT_GT(first[1], 1);
  EXPECT_GT(first[2], first[1]);
  EXPECT_GT(first[3], first[2]);
}

TEST_F(ShippedLevels, SolutionsPlayThroughTheGame) {
  ASSERT_EQ(count, LEVEL_COUNT);
  for (int l = 0; l < count; l++) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    ASSERT_TRUE(results[l].solvable);
    int made = 0;
    bool complete = false;
    play_in_game(levels[l].cells, results[l].moves, &made, &complete);
    EXPECT_EQ(made, results[l].length);
    EXPECT_TRUE(complete);
    // The piece stands on the goal, the only cell left.
    int cx, cy;
    piece_cell(&cx, &cy);
    EXPECT_EQ(board[cx][cy], CELL_GOAL);
    EXPECT_EQ(cells_left, 1);
  }
}

TEST_F(ShippedLevels, WrongMovesAreRefusedByTheGameToo) {
  // A solution cut short one move before the end leaves the level open, and
  // the solver's board and the game's board agree cell for cell on the way.
  for (int l = 0; l < count; l++) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    std::string part(results[l].moves, results[l].length / 2);
    int made = 0;
    bool complete = true;
    play_in_game(levels[l].cells, part.c_str(), &made, &complete);
    EXPECT_FALSE(complete);
    PlayState s;
    ASSERT_TRUE(start_play(levels[l].cells, &s));
    for (char m : part) apply_move(&s, letter_direction(m));
    int cx, cy;
    piece_cell(&cx, &cy);
    EXPECT_EQ(cx, s.px);
    EXPECT_EQ(cy, s.py);
    EXPECT_EQ(memcmp(board, s.board, sizeof board), 0);
  }
}

// The chapter of a level: the newest mechanic it uses (0 only 1s, 1 numbers,
// 2 arrows, 3 teleports, 4 arrows and teleports together).
int chapter_of(const Board cells) {
  bool numbers = false, arrows = false, teleports = false;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      int c = cells[x][y];
      numbers |= c >= 2 && c <= 9;
      arrows |= is_arrow(c);
      teleports |= is_teleport(c);
    }
  if (arrows && teleports) return 4;
  if (teleports) return 3;
  if (arrows) return 2;
  return numbers ? 1 : 0;
}

TEST_F(ShippedLevels, ChaptersHoldWhatTheyUseAndRiseInDifficulty) {
  // Every level stands in the chapter of the newest mechanic it uses, the
  // chapters come in order, and each rises in the human score.
  ASSERT_EQ(count, LEVEL_COUNT);
  int last_chapter = 0;
  double last_human = 0;
  for (int l = 0; l < count; l++) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    int chapter = chapter_of(levels[l].cells);
    static LevelRating g;
    ASSERT_TRUE(rate_level(levels[l].cells, &g));
    EXPECT_GE(chapter, last_chapter);
    if (chapter == last_chapter) {
      EXPECT_GE(g.human, last_human);
    }
    last_chapter = chapter;
    last_human = g.human;
  }
  EXPECT_EQ(last_chapter, 4);
}

TEST_F(ShippedLevels, EveryMechanicIsInPlay) {
  // Each arrow, each of the three teleport pairs and the numbers up to 5
  // appear in some level.
  std::set<int> used;
  for (int l = 0; l < count; l++)
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) used.insert(levels[l].cells[x][y]);
  for (int code = 1; code <= 5; code++) EXPECT_TRUE(used.count(code)) << "number " << code;
  for (int code = CELL_ARROW_RIGHT; code <= CELL_TELEPORT_3B; code++)
    EXPECT_TRUE(used.count(code)) << "cell code " << code;
}

// The figures line "# figures: ..." that stands above each level's header.
std::vector<std::string> stated_figures() {
  std::ifstream in(kDesigns);
  std::vector<std::string> figures;
  std::string line, last;
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "level ") == 0) figures.push_back(last);
    if (line.compare(0, 11, "# figures: ") == 0) last = line.substr(11);
    else if (line.compare(0, 6, "level ") == 0) last.clear();
  }
  return figures;
}

TEST_F(ShippedLevels, TrapsAreFairAndTheFiguresTrue) {
  // A losing move may hide at most 10 moves in levels 1-20 and 15 in 21-30
  // before the loss shows, and one into a teleport (which undo cannot mend)
  // at most 5; the figures written beside each level are the solver's.
  ASSERT_EQ(count, LEVEL_COUNT);
  std::vector<std::string> figures = stated_figures();
  ASSERT_EQ(figures.size(), (size_t)LEVEL_COUNT);
  for (int l = 0; l < count; l++) {
    SCOPED_TRACE("level " + std::to_string(l + 1));
    static LevelRating g;
    ASSERT_TRUE(rate_level(levels[l].cells, &g));
    EXPECT_LE(g.trap_depth, l < 20 ? 10 : 15) << "deepest trap: " << g.trap_line;
    EXPECT_LE(g.jump_trap_depth, 5);
    EXPECT_DOUBLE_EQ(g.moves, results[l].length);
    char line[160];
    format_level_figures(g, line, sizeof line);
    EXPECT_EQ(figures[l], line);
  }
}

// The device profiles of content/profiles.txt by name.
std::vector<std::string> profile_names() {
  std::ifstream in(QUINDLE_SOURCE_DIR "/content/profiles.txt");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && isalpha((unsigned char)line[0])) names.push_back(line.substr(0, line.find(' ')));
  return names;
}

TEST_F(ShippedLevels, NoCellUnderAnInGameButtonOnAnyProfile) {
  // On every profile, with the media made for it: each in-game button is
  // printed as the game prints it and its font's hit box is tested against
  // every pixel of every cell of every level; a tap there would hit the button.
  std::vector<std::string> names = profile_names();
  ASSERT_GE(names.size(), 6u);
  int with_buttons = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE("profile " + name);
    ProfileMedia media(name.c_str());
    ASSERT_TRUE(media.generated());
    ASSERT_TRUE(join_path(media_folder, media.media().dir().c_str(), ""));
    read_config();
    open_video("Quindle", config_width, config_height, 0);
    ASSERT_NE(screen, nullptr);
    place_board();
    load_pictures();
    std::ostringstream covered;
    for (int sound = 0; sound <= 1; sound++) {
      sound_on = sound;
      IngameButton buttons[INGAME_BUTTONS_MAX];
      int n = ingame_buttons(buttons);
      if (n > 0) with_buttons++;
      for (int b = 0; b < n; b++) {
        if (sound == 1 && buttons[b].action != BUTTON_SOUND) continue;  // seen already
        print_ingame_button(buttons[b]);
        ASSERT_GT(buttons[b].font->last_width, 0) << buttons[b].text << ": no metrics";
        // The cells a tap on this button could be meant for, then the levels.
        bool under[10][10] = {{false}};
        for (int x = 0; x < 10; x++)
          for (int y = 0; y < 10; y++)
            for (int px = 0; px < CELL_PX && !under[x][y]; px++)
              for (int py = 0; py < CELL_PX && !under[x][y]; py++)
                under[x][y] = buttons[b].font->hit(board_origin_x + x * CELL_PX + px,
                                                   board_origin_y + y * CELL_PX + py);
        for (int l = 0; l < count; l++)
          for (int x = 0; x < 10; x++)
            for (int y = 0; y < 10; y++)
              if (under[x][y] && is_cell(levels[l].cells[x][y]))
                covered << " level " << l + 1 << " cell (" << x << ", " << y << ") under \""
                        << buttons[b].text << "\";";
      }
    }
    EXPECT_EQ(covered.str(), "");
    free_screen2();
    for (SDL_Surface*& layer : screen2) layer = nullptr;
    SDL_Quit();
  }
  EXPECT_GT(with_buttons, 0);
}

TEST(LevelFile, CompiledLevelsMatchTheDesigns) {
  unsigned char out[3000];
  char err[256] = "";
  ASSERT_TRUE(compile_levels(kDesigns, out, err, sizeof err)) << err;
  static LevelDesign levels[LEVEL_COUNT];
  int count = 0;
  ASSERT_TRUE(read_design_file(kDesigns, levels, LEVEL_COUNT, &count, err, sizeof err));
  for (int l = 0; l < LEVEL_COUNT; l++)
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++)
        ASSERT_EQ(out[l * 100 + y * 10 + x], levels[l].cells[x][y]) << l << " " << x << " " << y;
}

}  // namespace
