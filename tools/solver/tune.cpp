// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's trap tuner: `solver --tune FILE --level N --cap C [--rounds R]`.
//
// Tries every single-cell edit of level N (a cell taken away, a number one
// higher or lower, a 1 added beside the shape) and keeps the edit that best
// brings the hidden-trap depth down to the cap while keeping the level
// solvable and as hard for a person as possible; repeats for R rounds (3) or
// until the cap is met, printing each step as a design block to judge by eye.
// --jump-cap J also holds losing moves into a teleport to J hidden moves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <getopt.h>

#include "game/solver.h"
#include "game/level_rating.h"
#include "tools/common/level_design.h"
#include "tools/common/options.h"

namespace {

struct Scored {
  Board cells;
  LevelRating rating;
};

bool score(const Board cells, Scored* out) {
  SolveResult r;
  if (!solve_level(cells, &r, 2000000)) return false;
  memcpy(out->cells, cells, sizeof(Board));
  return rate_level(cells, &out->rating, 2000000);
}

int jump_cap = 99;  // --jump-cap: the same for losing moves into a teleport

// Moves by which a level's traps pass their caps.
int excess(const Scored& s, int cap) {
  int over = s.rating.trap_depth > cap ? s.rating.trap_depth - cap : 0;
  if (s.rating.jump_trap_depth > jump_cap) over += s.rating.jump_trap_depth - jump_cap;
  return over;
}

// Better: nearer the caps, then harder for a person.
bool better(const Scored& a, const Scored& b, int cap) {
  if (excess(a, cap) != excess(b, cap)) return excess(a, cap) < excess(b, cap);
  return a.rating.human > b.rating.human;
}

void show(const Scored& s, const char* what) {
  char rows[111];
  format_design_rows(s.cells, rows);
  const LevelRating& g = s.rating;
  printf("# %s: human %.1f, trap %d, jump trap %d, moves %.0f, forced %.0f%%, decisions %.1f, solutions %.0f\n%s\n",
         what, g.human, g.trap_depth, g.jump_trap_depth, g.moves, 100 * g.forced_share, g.decisions, g.solutions,
         rows);
}

}  // namespace

int tune_main(int argc, char** argv) {
  int level = 0, cap = 10, rounds = 3;
  static const option longs[] = {{"level", required_argument, nullptr, 'l'},
                                 {"cap", required_argument, nullptr, 'c'},
                                 {"rounds", required_argument, nullptr, 'r'},
                                 {"jump-cap", required_argument, nullptr, 'j'},
                                 {nullptr, 0, nullptr, 0}};
  optind = 1;
  for (int c, at; (c = getopt_long(argc, argv, "", longs, &at)) != -1;) {
    bool ok = c == 'l'   ? option_int("level", optarg, &level)
              : c == 'c' ? option_int("cap", optarg, &cap)
              : c == 'r' ? option_int("rounds", optarg, &rounds)
              : c == 'j' ? option_int("jump-cap", optarg, &jump_cap)
                         : false;
    if (!ok) return 2;  // getopt_long or the number has said why
  }
  const char* path = optind + 1 == argc ? argv[optind] : nullptr;
  static LevelDesign levels[LEVEL_COUNT * 4];
  int count = 0;
  char err[256];
  if (!path || !read_design_file(path, levels, LEVEL_COUNT * 4, &count, err, sizeof err)) {
    fprintf(stderr, "%s\n", path ? err : "usage: solver --tune FILE --level N --cap C");
    return 2;
  }
  if (level < 1 || level > count) {
    fprintf(stderr, "no level %d\n", level);
    return 2;
  }
  Scored best;
  if (!score(levels[level - 1].cells, &best)) {
    fprintf(stderr, "level %d is not solvable\n", level);
    return 1;
  }
  show(best, "as it is");
  for (int round = 0; round < rounds && excess(best, cap) > 0; round++) {
    Scored round_best = best;
    int tried = 0;
    bool found = false;
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) {
        int code = best.cells[x][y];
        std::vector<int> edits;
        if (is_number(code) || is_arrow(code)) edits.push_back(CELL_EMPTY);
        if (is_number(code) && code > 1) edits.push_back(code - 1);
        if (is_number(code) && code < 5) edits.push_back(code + 1);
        if (code == CELL_EMPTY) {
          bool beside = false;
          for (int d = DIR_RIGHT; d <= DIR_UP; d++) {
            int dx, dy;
            direction_step(d, &dx, &dy);
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < 10 && ny < 10 && is_cell(best.cells[nx][ny])) beside = true;
          }
          if (beside) edits.push_back(1);
        }
        // A pair of neighbours lowered or raised together keeps the counts even.
        int pair_at = (int)edits.size();
        for (int side = 0; side < 2; side++) {
          int nx = side == 0 ? x + 1 : x, ny = side == 0 ? y : y + 1;
          if (nx > 9 || ny > 9 || !is_number(code) || !is_number(best.cells[nx][ny])) continue;
          edits.push_back(-(nx * 10 + ny) - 1);       // both lowered
          edits.push_back(-(nx * 10 + ny) - 1000);    // both raised
        }
        for (int i = 0; i < (int)edits.size(); i++) {
          int e = edits[i];
          Board b;
          memcpy(b, best.cells, sizeof b);
          if (i < pair_at) {
            b[x][y] = e;
          } else {
            bool up = e <= -1000;
            int other = up ? -e - 1000 : -e - 1;
            int ox = other / 10, oy = other % 10, step = up ? 1 : -1;
            b[x][y] += step;
            b[ox][oy] += step;
            if (b[x][y] > 5 || b[ox][oy] > 5) continue;
          }
          Scored s;
          if (!score(b, &s)) continue;
          tried++;
          if (!found || better(s, round_best, cap)) {
            round_best = s;
            found = true;
          }
        }
      }
    fprintf(stderr, "round %d: %d solvable edits\n", round + 1, tried);
    if (!found) break;
    best = round_best;
    char what[32];
    snprintf(what, sizeof what, "round %d", round + 1);
    show(best, what);
  }
  return excess(best, cap) == 0 ? 0 : 1;
}
