// SPDX-License-Identifier: GPL-3.0-or-later
// The level solver and the design file: small levels with answers worked out
// by hand from the rules, levels that cannot be solved, and the parser's faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/level.h"
#include "game/moves.h"

#include "tools/common/level_design.h"
#include "game/solver.h"
#include "game/level_rating.h"
#include "tests/support/in_game.h"
#include "tests/support/temp_dir.h"

namespace {

// A board from up to ten rows of design characters; the rest stays empty.
void board_from(const char* const* rows, int count, Board out) {
  memset(out, 0, sizeof(Board));
  for (int y = 0; y < count && rows[y]; y++)
    for (int x = 0; rows[y][x]; x++) {
      int code = design_char_code(rows[y][x]);
      ASSERT_GE(code, 0) << "bad test row " << rows[y];
      out[x][y] = code;
    }
}

struct Known {
  const char* what;
  const char* rows[4];
  bool solvable;
  const char* answer;  // the only solution, or "" when more than one
  int length;          // every solution's length
};

const Known kKnown[] = {
    {"a strip", {"S11G"}, true, "RRR", 3},
    {"the goal waits for the last cell", {"S1G", ".11"}, true, "RDRU", 4},
    {"a number is left twice", {"S2G", ".1."}, true, "RDUR", 4},
    {"a cell past the goal", {"S1G1"}, false, "", 0},
    {"the start is never entered again", {"1S1G"}, false, "", 0},
    {"leaving the goal destroys it", {"S2G"}, false, "", 0},
    {"an arrow carries the piece on", {"S>1", "..G"}, true, "RRD", 3},
    {"an arrow entered against it", {"S<1", "..G"}, false, "", 0},
    {"an arrow entered from the side", {"S1.", ".>G"}, false, "", 0},
    {"an arrow is left only its way", {"S1", "^G"}, false, "", 0},
    {"a teleport jumps", {"S1A", "", "", ".a1G"}, true, "RRRR", 4},
    {"a teleport works both ways", {"S1a", "", "", ".A1G"}, true, "RRRR", 4},
    {"a teleport without partner keeps the piece", {"SA1G"}, true, "RRR", 3},
    {"a used teleport is gone", {"S1A1", "..1.", "..aG"}, false, "", 0},
    {"the goal splits the ring in two", {"S22", "2.2", "2G2"}, false, "", 0},
    {"a row of twos cannot be cleared", {"S222G"}, false, "", 0},
    {"a three fed from both sides", {".1.", "S3G", ".1."}, true, "", 6},
    {"a three with too few neighbours", {"S1.", "13G", "11."}, false, "", 0},
    // Teleports that are not in single pairs: the piece rests on an emptied
    // teleport when no partner is left, may step off it again, and the level is
    // complete once only the goal is left, wherever the piece stands.
    {"a lone teleport wins where the piece stands", {"SA", "", "G"}, true, "R", 1},
    {"the shortest win ends off the goal", {"S1G", "A1"}, true, "RDL", 3},
    {"a longer win comes first in move order", {"SA", "11", "G."}, true, "DRU", 3},
    {"a stranded twin of a pair wins off the goal", {"SA1a", "a..G"}, true, "DRR", 3},
    {"a lone teleport on the way to the goal", {"S1", ".B1G"}, true, "", 4},
};

TEST(Solver, KnownLevels) {
  for (const Known& k : kKnown) {
    SCOPED_TRACE(k.what);
    Board b;
    board_from(k.rows, 4, b);
    SolveResult r;
    EXPECT_EQ(solve_level(b, &r), k.solvable);
    EXPECT_EQ(r.solvable, k.solvable);
    EXPECT_FALSE(r.gave_up);
    EXPECT_EQ(r.not_judged, nullptr);
    EXPECT_GE(r.states, 1);
    if (!k.solvable) continue;
    if (k.answer[0]) {
      EXPECT_STREQ(r.moves, k.answer);
    }
    if (k.length) {
      EXPECT_EQ(r.length, k.length);
    }
    EXPECT_EQ((int)strlen(r.moves), r.length);
    bool complete = false;
    EXPECT_EQ(replay_moves(b, r.moves, &complete), r.length);
    EXPECT_TRUE(complete);
    int made = 0;
    play_in_game(b, r.moves, &made, &complete);
    EXPECT_EQ(made, r.length);
    EXPECT_TRUE(complete) << "the game does not finish " << r.moves;
  }
}

TEST(Solver, ARepeatedPairSendsThePieceToTheFirstPartnerInTheGamesScan) {
  // Entering A: the partners a at (3, 0) and (2, 1); the game scans columns
  // first, so the piece lands on (2, 1).
  const char* rows[] = {"SA.a", "..a."};
  Board b;
  board_from(rows, 2, b);
  PlayState s;
  ASSERT_TRUE(start_play(b, &s));
  ASSERT_TRUE(move_legal(&s, DIR_RIGHT));
  apply_move(&s, DIR_RIGHT);
  EXPECT_EQ(s.px, 2);
  EXPECT_EQ(s.py, 1);
  int made = 0;
  bool complete = false;
  play_in_game(b, "R", &made, &complete);
  int cx, cy;
  piece_cell(&cx, &cy);
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 1);
}

// Breadth-first over every position the rules allow, without any cut: the
// fewest moves that complete the level, or -1.
int shortest_by_brute_force(const Board level) {
  PlayState start;
  if (!start_play(level, &start)) return -1;
  std::vector<PlayState> layer = {start};
  std::set<std::string> seen;
  for (int depth = 0; !layer.empty(); depth++) {
    std::vector<PlayState> next;
    for (const PlayState& p : layer) {
      if (play_complete(&p)) return depth;
      for (int d = DIR_RIGHT; d <= DIR_UP; d++) {
        if (!move_legal(&p, d)) continue;
        PlayState q = p;
        apply_move(&q, d);
        std::string key((const char*)q.board, sizeof q.board);
        key += (char)q.px;
        key += (char)q.py;
        if (seen.insert(key).second) next.push_back(q);
      }
    }
    layer.swap(next);
  }
  return -1;
}

TEST(Solver, AgreesWithBruteForceOnSmallBoards) {
  // Random 4 x 3 boards: a random walk of the piece numbers the cells it
  // leaves and ends on the goal, then a few cells become teleports (often
  // unpaired or repeated) or arrows. The solver's verdict and length must be
  // the brute force's, and its solution must complete the level in the game.
  const char extras[] = "AAaaBb>^<v1";
  uint32_t seed = 12345;
  auto next = [&seed](int below) {
    seed = seed * 1664525u + 1013904223u;
    return (int)((seed >> 8) % (uint32_t)below);
  };
  int solvable = 0, unsolvable = 0, unpaired_solvable = 0, off_goal = 0;
  for (int n = 0; n < 10000; n++) {
    Board b;
    memset(b, 0, sizeof b);
    int x = next(4), y = next(3), sx = x, sy = y;
    for (int steps = 3 + next(12); steps > 0; steps--) {
      int d = DIR_RIGHT + next(4), dx, dy;
      direction_step(d, &dx, &dy);
      if (x + dx < 0 || x + dx > 3 || y + dy < 0 || y + dy > 2 || (x + dx == sx && y + dy == sy))
        continue;
      if (b[x][y] < 9) b[x][y]++;
      x += dx;
      y += dy;
    }
    b[x][y] = CELL_GOAL;
    b[sx][sy] = CELL_START;
    for (int k = next(4); k > 0; k--) {
      int cx = next(4), cy = next(3);
      if (b[cx][cy] != CELL_START) b[cx][cy] = design_char_code(extras[next(sizeof extras - 1)]);
    }
    int expected = shortest_by_brute_force(b);
    SolveResult r;
    bool found = solve_level(b, &r);
    char rows[111];
    format_design_rows(b, rows);
    SCOPED_TRACE(std::string("board\n") + rows);
    ASSERT_EQ(r.not_judged, nullptr);
    ASSERT_EQ(found, expected >= 0);
    if (!found) {
      unsolvable++;
      continue;
    }
    ASSERT_EQ(r.length, expected) << r.moves;
    int made = 0;
    bool complete = false;
    play_in_game(b, r.moves, &made, &complete);
    ASSERT_EQ(made, r.length);
    ASSERT_TRUE(complete);
    int cx, cy;
    piece_cell(&cx, &cy);
    solvable++;
    if (!teleports_paired(b)) unpaired_solvable++;
    if (board[cx][cy] != CELL_GOAL) off_goal++;
  }
  // The boards must cover what is tested.
  EXPECT_GT(solvable, 100);
  EXPECT_GT(unsolvable, 100);
  EXPECT_GT(unpaired_solvable, 30);
  EXPECT_GT(off_goal, 10);
}

TEST(Solver, NoStartCellIsNotJudged) {
  const char* rows[] = {".11G"};
  Board b;
  board_from(rows, 1, b);
  SolveResult r;
  EXPECT_FALSE(solve_level(b, &r));
  EXPECT_FALSE(r.solvable);
  ASSERT_NE(r.not_judged, nullptr);
  EXPECT_NE(strstr(r.not_judged, "no start"), nullptr) << r.not_judged;
}

TEST(Solver, PlayFollowsTheRules) {
  const char* rows[] = {"S3A", "", ".a1G"};
  Board b;
  board_from(rows, 3, b);
  PlayState s;
  ASSERT_TRUE(start_play(b, &s));
  EXPECT_EQ(s.px, 0);
  EXPECT_EQ(s.py, 0);
  EXPECT_FALSE(move_legal(&s, DIR_LEFT));  // off the left edge
  EXPECT_FALSE(move_legal(&s, DIR_UP));    // off the top edge
  EXPECT_FALSE(move_legal(&s, DIR_DOWN));  // empty
  ASSERT_TRUE(move_legal(&s, DIR_RIGHT));
  apply_move(&s, DIR_RIGHT);
  EXPECT_EQ(s.board[0][0], CELL_EMPTY);    // the start is destroyed
  EXPECT_EQ(s.px, 1);
  ASSERT_TRUE(move_legal(&s, DIR_RIGHT));
  apply_move(&s, DIR_RIGHT);               // into A: on to a at (1, 2)
  EXPECT_EQ(s.board[1][0], 2);             // the 3 was lowered
  EXPECT_EQ(s.board[2][0], CELL_EMPTY);    // the entry is used up
  EXPECT_EQ(s.board[1][2], CELL_TELEPORT_1B);  // the partner keeps its code
  EXPECT_EQ(s.px, 1);
  EXPECT_EQ(s.py, 2);
  EXPECT_FALSE(play_stuck(&s));
  EXPECT_FALSE(play_complete(&s));
}

TEST(Solver, StartsOnTheLastStartCell) {
  // Two start cells at (2, 5) and (7, 1): the game puts the piece on (7, 1).
  Board b;
  memset(b, 0, sizeof b);
  b[2][5] = CELL_START;
  b[7][1] = CELL_START;
  PlayState s;
  ASSERT_TRUE(start_play(b, &s));
  EXPECT_EQ(s.px, 7);
  EXPECT_EQ(s.py, 1);
  memset(b, 0, sizeof b);
  EXPECT_FALSE(start_play(b, &s));
}

TEST(Solver, EdgesOfTheBoard) {
  // Column 9 moving right and row 9 moving down meet the always-empty border.
  Board b;
  memset(b, 0, sizeof b);
  b[9][9] = CELL_START;
  b[8][9] = CELL_GOAL;
  PlayState s;
  ASSERT_TRUE(start_play(b, &s));
  EXPECT_FALSE(move_legal(&s, DIR_RIGHT));
  EXPECT_FALSE(move_legal(&s, DIR_DOWN));
  EXPECT_FALSE(move_legal(&s, DIR_UP));
  EXPECT_TRUE(move_legal(&s, DIR_LEFT));
  SolveResult r;
  ASSERT_TRUE(solve_level(b, &r));
  EXPECT_STREQ(r.moves, "L");
}

TEST(Solver, NegativeCodesAreEmpty) {
  const char* rows[] = {"S1G"};
  Board b;
  board_from(rows, 1, b);
  b[1][1] = -56;  // a byte of 200 in the level file
  SolveResult r;
  ASSERT_TRUE(solve_level(b, &r));
  EXPECT_STREQ(r.moves, "RR");
}

TEST(Solver, ReplayStopsAtTheFirstIllegalMove) {
  const char* rows[] = {"S11G"};
  Board b;
  board_from(rows, 1, b);
  bool complete = true;
  EXPECT_EQ(replay_moves(b, "RDRR", &complete), 1);
  EXPECT_FALSE(complete);
  EXPECT_EQ(replay_moves(b, "RR", &complete), 2);
  EXPECT_FALSE(complete);
  EXPECT_EQ(replay_moves(b, "RRR", &complete), 3);
  EXPECT_TRUE(complete);
}

TEST(Solver, StateLimitGivesUp) {
  // An open 8 x 8 field of twos is far beyond a limit of 50 positions.
  Board b;
  memset(b, 0, sizeof b);
  for (int x = 1; x < 9; x++)
    for (int y = 1; y < 9; y++) b[x][y] = 2;
  b[1][1] = CELL_START;
  b[8][8] = CELL_GOAL;
  SolveResult r;
  EXPECT_FALSE(solve_level(b, &r, 50));
  EXPECT_TRUE(r.gave_up);
  EXPECT_FALSE(r.solvable);
  EXPECT_NE(r.not_judged, nullptr);
  EXPECT_LE(r.states, 51);
  // The same with an unpaired teleport, searched for the shortest.
  b[4][4] = CELL_TELEPORT_1A;
  EXPECT_FALSE(solve_level(b, &r, 50));
  EXPECT_TRUE(r.gave_up);
  EXPECT_NE(r.not_judged, nullptr);
  EXPECT_LE(r.states, 51);
}

TEST(Solver, RatingCountsEverySolution) {
  // A strip has exactly one route and random play always finds it.
  const char* strip[] = {"S11G"};
  Board b;
  board_from(strip, 1, b);
  LevelRating g;
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_EQ(g.solutions, 1);
  EXPECT_DOUBLE_EQ(g.random_success, 1.0);
  EXPECT_EQ(g.first_choice_moves, 1);
  // S(1,0) with 1s left (0,0) and right (2,0) and the goal under the right one:
  // going left dead-ends at once, going right reaches the goal too early.
  const char* fork[] = {"1S1", "..G"};
  board_from(fork, 2, b);
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_EQ(g.solutions, 0);  // the left 1 can never be cleared and come back
  const char* choice[] = {"S11", "11G"};
  board_from(choice, 2, b);
  ASSERT_TRUE(rate_level(b, &g));
  // S(0,0) 1(1,0) 1(2,0) / 1(0,1) 1(1,1) G(2,1): only D R U R D covers every
  // cell; after R first, (0,1) or the goal is lost. After D every move is
  // forced (the goal stays closed while four cells are left), so random play
  // wins exactly when its first move is D.
  EXPECT_EQ(g.solutions, 1);
  EXPECT_EQ(g.first_choice_moves, 1);
  EXPECT_DOUBLE_EQ(g.random_success, 0.5);
  const char* plus[] = {".1.", "S3G", ".1."};
  board_from(plus, 3, b);
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_EQ(g.solutions, 2);  // up first or down first
}

TEST(Solver, RatingMeasuresHiddenTrapsAndDecisions) {
  // S(0,0) 1(1,0) 1(2,0) / 1(0,1) 1(1,1) G(2,1). R loses, and a player sees
  // it at once: the 1 at (0,1) is left with one neighbour, a 1, which cannot
  // take the piece back out of it. D wins, and every later move is forced.
  const char* choice[] = {"S11", "11G"};
  Board b;
  board_from(choice, 2, b);
  LevelRating g;
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_EQ(g.trap_depth, 0);
  EXPECT_EQ(g.trap_at, 0);                // the losing move is the first
  EXPECT_STREQ(g.trap_line, "R");         // and it hides no move
  EXPECT_DOUBLE_EQ(g.moves, 5);
  EXPECT_DOUBLE_EQ(g.forced_share, 0.8);
  EXPECT_DOUBLE_EQ(g.decisions, 1);
  EXPECT_DOUBLE_EQ(g.branching, 2);
  EXPECT_DOUBLE_EQ(g.decision_trap, 0);
  EXPECT_DOUBLE_EQ(g.human, 1.0 + 5 / 20.0);
  // Three rows of 1s, the goal at the lower right (3,2): after R R R D L, the
  // move D to (2,2) loses, since once the piece steps off it the goal's last
  // neighbour is gone; one more move (L) can be played before that shows.
  const char* block[] = {"S111", "1111", "111G"};
  board_from(block, 3, b);
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_EQ(g.trap_depth, 1);
  EXPECT_EQ(g.trap_at, 5);
  EXPECT_STREQ(g.trap_line, "RRRDLDL");
  // A strip has no decision and no trap.
  const char* strip[] = {"S11G"};
  board_from(strip, 1, b);
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_EQ(g.trap_depth, 0);
  EXPECT_EQ(g.trap_at, -1);
  EXPECT_EQ(g.jump_trap_depth, -1);
  EXPECT_DOUBLE_EQ(g.decisions, 0);
  EXPECT_DOUBLE_EQ(g.forced_share, 1);
  // The teleport beside the start is the exit, not a shortcut: taken first it
  // lands beside the 1s with the goal already out of reach, which shows at
  // once.
  const char* exit_teleport[] = {"SAG", "1..", "1a."};
  board_from(exit_teleport, 3, b);
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_DOUBLE_EQ(g.solutions, 1);
  EXPECT_DOUBLE_EQ(g.decisions, 1);
  EXPECT_EQ(g.trap_depth, 0);
  EXPECT_EQ(g.jump_trap_depth, 0);
  EXPECT_STREQ(g.trap_line, "R");
  // Either order of the two arms wins: the first move is forced, and at the 3
  // the goal is still closed, so up or down is a free choice, not a decision.
  const char* plus[] = {".1.", "S3G", ".1."};
  board_from(plus, 3, b);
  ASSERT_TRUE(rate_level(b, &g));
  EXPECT_EQ(g.trap_depth, 0);
  EXPECT_DOUBLE_EQ(g.decisions, 0);
  EXPECT_DOUBLE_EQ(g.forced_share, 5 / 6.0);
  EXPECT_DOUBLE_EQ(g.moves, 6);
}

TEST(Solver, RatingSeesDeadEndsThatCannotBeWalkedBack) {
  // A number with one neighbour is visited there and back; the rater counts the
  // loss as seen once that neighbour cannot be left often enough, and never
  // before (a wrong cut would lose solutions).
  struct Case {
    const char* what;
    const char* rows[3];
    double solutions, decisions;
    int trap_depth;
  };
  const Case cases[] = {
      // The 1 under the 2 is walked there and back: no decision at all.
      {"a dead end under a 2", {"S2G", ".1."}, 1, 0, 0},
      // R strands the 1 at (0,1) beside a 1: seen at once.
      {"a dead end beside a 1", {"S11", "11G"}, 1, 1, 0},
      // The 2 under a 3 is walked there and back twice: the 3 is left twice
      // down and once more into the goal.
      {"a 2 under a 3", {"S3G", ".2."}, 1, 0, 0},
      // Under a 2 it cannot be: lost from the start, before any move.
      {"a 2 under a 2", {"S2G", ".2."}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    board_from(c.rows, 3, b);
    LevelRating g;
    ASSERT_TRUE(rate_level(b, &g));
    EXPECT_DOUBLE_EQ(g.solutions, c.solutions);
    EXPECT_DOUBLE_EQ(g.decisions, c.decisions);
    EXPECT_EQ(g.trap_depth, c.trap_depth);
  }
}

TEST(Solver, ScriptLines) {
  char path[] = "/tmp/quindle_script_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w+");
  ASSERT_TRUE(f);
  EXPECT_EQ(write_solution_script(f, "RDLU", 100, 12), 9);
  rewind(f);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, f)) text += buf;
  fclose(f);
  unlink(path);
  EXPECT_EQ(text,
            "100 key right\n101 keyup right\n"
            "112 key down\n113 keyup down\n"
            "124 key left\n125 keyup left\n"
            "136 key up\n137 keyup up\n"
            "# end 144\n");
}

// --- the design file ---

std::string ten_rows(const char* first = "S11G......") {
  std::string s = std::string(first) + "\n";
  for (int i = 0; i < 9; i++) s += "..........\n";
  return s;
}

TEST(Design, ParsesLevelsAndTheLegend) {
  std::string text = "# comment\n\nlevel 1: First\n" + ten_rows(">^<vABCabc") +
                     "\n# between\nlevel 2: Second one  \n" + ten_rows("S123456789");
  LevelDesign levels[3];
  int count = 0;
  char err[200] = "";
  ASSERT_TRUE(parse_designs(text.c_str(), levels, 3, &count, err, sizeof err)) << err;
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(levels[0].name, "First");
  EXPECT_STREQ(levels[1].name, "Second one");
  EXPECT_EQ(levels[0].line, 3);
  EXPECT_EQ(levels[1].line, 16);
  const int row0[10] = {10, 11, 12, 13, 16, 17, 18, 19, 20, 21};
  for (int x = 0; x < 10; x++) EXPECT_EQ(levels[0].cells[x][0], row0[x]) << x;
  for (int x = 1; x < 10; x++) EXPECT_EQ(levels[1].cells[x][0], x);
  EXPECT_EQ(levels[1].cells[0][0], CELL_START);
  EXPECT_EQ(levels[1].cells[5][5], CELL_EMPTY);
  EXPECT_EQ(levels[1].cells[10][0], CELL_EMPTY);
  EXPECT_EQ(design_char_code('G'), CELL_GOAL);
  EXPECT_EQ(design_char_code('x'), -1);
  for (int code = 0; code <= 21; code++) EXPECT_EQ(design_char_code(code_design_char(code)), code);
}

TEST(Design, CarriageReturnsAreLineEnds) {
  std::string text = "level 1: crlf\r\n";
  for (int i = 0; i < 10; i++) text += (i ? "..........\r\n" : "S1G.......\r\n");
  LevelDesign levels[1];
  int count;
  char err[200] = "";
  ASSERT_TRUE(parse_designs(text.c_str(), levels, 1, &count, err, sizeof err)) << err;
  EXPECT_EQ(levels[0].cells[2][0], CELL_GOAL);
}

TEST(Design, FaultsNameTheirLine) {
  struct Case {
    std::string text;
    const char* expected;  // the start of the message
  };
  std::string rows9;
  for (int i = 0; i < 9; i++) rows9 += "..........\n";
  const Case cases[] = {
      {"lvl 1: x\n" + ten_rows(), "line 1: expected \"level N: name\""},
      {"\n\nlevel 2: x\n" + ten_rows(), "line 3: level 2 where level 1"},
      {"level 1: x\n" + rows9, "line 11: level 1 ends after 9"},
      {"level 1: x\nS11G.....\n" + rows9, "line 2: a row has 9 cells, 10 expected"},
      {"level 1: x\n" + ten_rows("S11G......X"), "line 2: a row has 11 cells, 10 expected"},
      {"level 1: x\n" + ten_rows("S11G...x.."), "line 2: unknown cell 'x' in column 8"},
      {"level 1: x\n" + ten_rows() + "level 1: y\n" + ten_rows(), "line 12: level 1 where level 2"},
      {"level 1: x\n" + ten_rows() + "..........\n", "line 12: expected \"level N: name\""},
      {"level one\n" + ten_rows(), "line 1: expected"},
  };
  for (const Case& c : cases) {
    LevelDesign levels[2];
    int count;
    char err[200] = "";
    EXPECT_FALSE(parse_designs(c.text.c_str(), levels, 2, &count, err, sizeof err)) << c.expected;
    EXPECT_EQ(std::string(err).substr(0, strlen(c.expected)), c.expected) << err;
  }
}

TEST(Design, TooManyLevels) {
  std::string text = "level 1: a\n" + ten_rows() + "level 2: b\n" + ten_rows();
  LevelDesign levels[1];
  int count;
  char err[200] = "";
  EXPECT_FALSE(parse_designs(text.c_str(), levels, 1, &count, err, sizeof err));
  EXPECT_STREQ(err, "line 12: more than 1 levels");
}

TEST(Design, WellFormedLevels) {
  struct Case {
    const char* row;
    bool ok;
  };
  const Case cases[] = {
      {"S11G......", true},   {"S11G1Aa...", true}, {"S11GBb.Cc.", true},
      {"S11GS.....", false},  {"111G......", false}, {"S11.......", false},
      {"S11GG.....", false},  {"S11GA.....", false}, {"S11Gaa....", false},
      {"S11GAAaa..", false},  {"S11GBa....", false},
  };
  for (const Case& c : cases) {
    LevelDesign level[1];
    int count;
    char err[200] = "";
    std::string text = "level 1: x\n" + ten_rows(c.row);
    ASSERT_TRUE(parse_designs(text.c_str(), level, 1, &count, err, sizeof err));
    EXPECT_EQ(check_level_design(level[0].cells, err, sizeof err), c.ok) << c.row << ": " << err;
  }
  Board b;
  memset(b, 0, sizeof b);
  b[0][0] = CELL_START;
  b[1][0] = CELL_GOAL;
  b[2][0] = 22;
  char err[200] = "";
  EXPECT_FALSE(check_level_design(b, err, sizeof err));
  EXPECT_STREQ(err, "unknown cell code 22 at (2, 0)");
}

class DesignFiles : public ::testing::Test {
 protected:
  TempDir temp{"quindle_design"};
  void TearDown() override { EXPECT_TRUE(temp.remove()); }
  std::string write(const char* name, const std::string& data) {
    EXPECT_TRUE(temp.write(name, data));
    return temp.path(name);
  }
};

// Level n: the start at (n % 10, n / 10 % 10)... simpler: a row "S" + n ones + "G".
std::string thirty_levels(int count = 30) {
  std::string text;
  for (int n = 1; n <= count; n++) {
    std::string row = "S" + std::string(n % 8, '1') + "G";
    row.resize(10, '.');
    text += "level " + std::to_string(n) + ": n\n" + ten_rows(row.c_str());
  }
  return text;
}

TEST_F(DesignFiles, CompilesThirtyLevelsInTheGamesOrder) {
  std::string text = thirty_levels();
  // Level 30 gets a cell at column 3, row 7 to check the row-major layout.
  size_t at = text.rfind("level 30");
  size_t row7 = at + strlen("level 30: n\n") + 7 * 11;
  text[row7 + 3] = 'v';
  std::string path = write("levels.txt", text);
  unsigned char out[3000];
  char err[200] = "";
  ASSERT_TRUE(compile_levels(path.c_str(), out, err, sizeof err)) << err;
  for (int n = 1; n <= 30; n++) {
    const unsigned char* level = out + (n - 1) * 100;
    EXPECT_EQ(level[0], CELL_START) << n;
    for (int i = 1; i <= n % 8; i++) EXPECT_EQ(level[i], 1) << n;
    EXPECT_EQ(level[n % 8 + 1], CELL_GOAL) << n;
  }
  EXPECT_EQ(out[29 * 100 + 7 * 10 + 3], CELL_ARROW_DOWN);
  EXPECT_EQ(out[29 * 100 + 3 * 10 + 7], CELL_EMPTY);
  // Read back as the level file: the same boards.
  std::string bin = write("level.bin", std::string((const char*)out, 3000));
  static Board boards[30];
  int count = 0;
  ASSERT_TRUE(read_any_level_file(bin.c_str(), boards, &count, err, sizeof err)) << err;
  EXPECT_EQ(count, 30);
  EXPECT_EQ(boards[29][3][7], CELL_ARROW_DOWN);
  EXPECT_EQ(boards[4][0][0], CELL_START);
  EXPECT_EQ(boards[4][6][0], CELL_GOAL);
  // And the design itself reads to the same boards.
  static Board from_text[30];
  ASSERT_TRUE(read_any_level_file(path.c_str(), from_text, &count, err, sizeof err)) << err;
  EXPECT_EQ(count, 30);
  EXPECT_EQ(memcmp(boards, from_text, sizeof boards), 0);
}

TEST_F(DesignFiles, CompileWantsThirty) {
  std::string path = write("levels.txt", thirty_levels(29));
  unsigned char out[3000];
  char err[200] = "";
  EXPECT_FALSE(compile_levels(path.c_str(), out, err, sizeof err));
  EXPECT_NE(strstr(err, "holds 29 levels"), nullptr) << err;
  EXPECT_FALSE(compile_levels(temp.path("missing.txt").c_str(), out, err, sizeof err));
}

TEST_F(DesignFiles, LevelFileAsTheGameReadsIt) {
  // Signed bytes, and a short file repeats its last byte.
  std::string data(150, '\0');
  data[0] = (char)CELL_START;
  data[1] = (char)200;
  data[149] = (char)7;
  std::string path = write("level.txt", data);
  static Board boards[30];
  char err[200] = "";
  ASSERT_TRUE(read_level_file(path.c_str(), boards, err, sizeof err)) << err;
  EXPECT_EQ(boards[0][0][0], CELL_START);
  EXPECT_EQ(boards[0][1][0], -56);
  EXPECT_EQ(boards[1][9][4], 7);   // byte 149
  EXPECT_EQ(boards[1][0][5], 7);   // byte 150 and on: the last byte again
  EXPECT_EQ(boards[29][9][9], 7);
  EXPECT_EQ(boards[1][8][4], 0);
}

// The solver program gives a verdict per level, "not judged: <reason>" where
// it has none, and says so in its exit status.
TEST_F(DesignFiles, SolverProgramVerdicts) {
  typedef std::vector<std::string> Rows;  // a level's first rows
  struct Case {
    const char* what;
    std::vector<Rows> levels;
    int status;
    std::vector<const char*> lines;  // the starts of lines the output must hold
  };
  const Case cases[] = {
      {"solvable, lone teleports among them", {{"S11G"}, {"SA", "", "G"}, {"S1G", "A1"}}, 0,
       {"level 1: solvable, shortest 3 moves", "level 2: solvable, shortest 1 moves",
        "level 3: solvable, shortest 3 moves"}},
      {"one unsolvable", {{"S11G"}, {"S1G1"}}, 1, {"level 1: solvable", "level 2: unsolvable"}},
      {"one without a start", {{"S11G"}, {".11G"}}, 3,
       {"level 1: solvable", "level 2: not judged: no start cell"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (size_t n = 0; n < c.levels.size(); n++) {
      text += "level " + std::to_string(n + 1) + ": x\n";
      for (size_t y = 0; y < 10; y++) {
        std::string row = y < c.levels[n].size() ? c.levels[n][y] : "";
        row.resize(10, '.');
        text += row + "\n";
      }
    }
    std::string path = write("levels.txt", text);
    std::string command = std::string(QUINDLE_BUILD_DIR "/tools/solver ") + path + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out = "\n";
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << out;
    for (const char* line : c.lines)
      EXPECT_NE(out.find(std::string("\n") + line), std::string::npos) << line << out;
  }
}

// Every number the tools' command lines take is read whole: a word that is
// no number, or has more after its digits, is refused naming the option (it
// once ran as 0, or as the digits before the rest).
TEST_F(DesignFiles, ToolsRefuseBadNumbers) {
  std::string levels = write("levels.txt", thirty_levels());
  const std::string solver = QUINDLE_BUILD_DIR "/tools/solver ";
  struct Case {
    std::string args;
    const char* said;
  } cases[] = {
      {levels + " --level x", "--level takes a whole number, not \"x\""},
      {levels + " --level 2x", "--level takes a whole number, not \"2x\""},
      {levels + " --script 2 --from ten", "--from takes a whole number, not \"ten\""},
      {levels + " --script 2 --from 10 --gap 99999999999", "--gap takes a whole number"},
      {"--tune " + levels + " --level 2 --cap c3", "--cap takes a whole number, not \"c3\""},
      {"--tune " + levels + " --level 2 --rounds ''", "--rounds takes a whole number, not \"\""},
      {"--generate " + levels + " --shape 1 --tries 1e3", "--tries takes a whole number"},
      {"--generate " + levels + " --shape 1 --target 1.5x", "--target takes a number, not \"1.5x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    FILE* p = popen((solver + c.args + " 2>&1").c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
  }
}

}  // namespace
