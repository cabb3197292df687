// SPDX-License-Identifier: GPL-3.0-or-later
// solver: proves the levels solvable and writes their solutions.
//
//   solver FILE                  every level: solvable or not, one solution, states visited
//   solver FILE --level N        the same for level N only
//   solver FILE --rate           adds a rating of each level (whole search space)
//   solver FILE --script N --from FRAME [--gap G]
//                                level N's solution as scripted-run lines
//   solver --generate ...        candidate levels for the designer (see generate.cpp)
//   solver --tune FILE --level N --cap C
//                                single-cell edits that bring level N's hidden
//                                traps within C moves (see tune.cpp)
//
// FILE is either the binary level file (level.txt of the media folder: 3000
// bytes of raw cell codes) or the design text of content/levels.txt; which one
// is told by its content (the level file holds control bytes, the design none).
//
// Moves are written R, L, D, U; the solution printed is a shortest one. A level
// the solver cannot judge (no start cell, or beyond its search limit) is
// reported "not judged: <reason>"; the status is 0 when every level asked
// about is solvable, 1 when one is unsolvable, 3 when one is not judged (and
// none unsolvable), 2 for a usage or file fault.
//
// Script lines: for the k-th move (k = 0, 1, ...) at frame F = FRAME + k*G
//     F key right
//     F+1 keyup right
// with the SDL key names right, left, up, down. The game tries keys only while
// the piece rests; a glide takes 8 frames at 20 frames per second (6 at 15) and
// the move starts in the key-down frame, so the default gap G = 12 leaves four
// spare frames before the next key. The key-up one frame later ends the input
// delay, so the next key-down is taken at once. The last move lands on the goal
// and the game starts the next level's banner in that same frame (at
// FRAME + (moves-1)*G + 7); the line "# end FRAME" after the moves gives the
// first frame after the last glide, where a longer script can go on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <getopt.h>

#include "tools/common/level_design.h"
#include "tools/common/options.h"
#include "game/solver.h"
#include "game/level_rating.h"

int generate_main(int argc, char** argv);  // generate.cpp
int tune_main(int argc, char** argv);      // tune.cpp

namespace {

void usage() {
  fprintf(stderr,
          "usage: solver FILE [--level N] [--rate]\n"
          "       solver FILE --script N --from FRAME [--gap G]\n"
          "       solver --generate ...\n"
          "       solver --tune FILE --level N --cap C [--rounds R]\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "--generate") == 0) return generate_main(argc - 1, argv + 1);
  if (argc >= 2 && strcmp(argv[1], "--tune") == 0) return tune_main(argc - 1, argv + 1);
  const char* path = nullptr;
  int only = 0, script = 0, from = -1, gap = 12;
  bool rate = false;
  static const option longs[] = {{"level", required_argument, nullptr, 'l'},
                                 {"script", required_argument, nullptr, 's'},
                                 {"from", required_argument, nullptr, 'f'},
                                 {"gap", required_argument, nullptr, 'g'},
                                 {"rate", no_argument, nullptr, 'r'},
                                 {nullptr, 0, nullptr, 0}};
  for (int c, at; (c = getopt_long(argc, argv, "", longs, &at)) != -1;) {
    bool ok = c == 'r' ? (rate = true)
              : c == 'l' ? option_int("level", optarg, &only)
              : c == 's' ? option_int("script", optarg, &script)
              : c == 'f' ? option_int("from", optarg, &from)
              : c == 'g' ? option_int("gap", optarg, &gap)
                         : false;
    if (!ok) {
      usage();
      return 2;
    }
  }
  if (optind < argc) path = argv[optind++];
  if (!path || optind < argc || (script && from < 0) || gap < 9) {
    usage();
    return 2;
  }
  static Board boards[LEVEL_COUNT];
  int count = 0;
  char err[256];
  if (!read_any_level_file(path, boards, &count, err, sizeof err)) {
    fprintf(stderr, "%s\n", err);
    return 2;
  }
  if (script) {
    if (script < 1 || script > count) {
      fprintf(stderr, "no level %d in %s\n", script, path);
      return 2;
    }
    SolveResult r;
    if (!solve_level(boards[script - 1], &r)) {
      if (r.not_judged) fprintf(stderr, "level %d: not judged: %s\n", script, r.not_judged);
      else fprintf(stderr, "level %d: unsolvable\n", script);
      return r.not_judged ? 3 : 1;
    }
    printf("# level %d: %d moves %s\n", script, r.length, r.moves);
    write_solution_script(stdout, r.moves, from, gap);
    return 0;
  }
  int failures = 0, unjudged = 0, solved = 0, tried = 0;
  long long total_states = 0;
  clock_t begun = clock();
  for (int l = 0; l < count; l++) {
    if (only && l + 1 != only) continue;
    tried++;
    char why[128] = "";
    if (!check_level_design(boards[l], why, sizeof why)) printf("level %d: malformed: %s\n", l + 1, why);
    SolveResult r;
    solve_level(boards[l], &r);
    total_states += r.states;
    if (r.solvable) {
      solved++;
      printf("level %d: solvable, shortest %d moves, %lld states: %s\n", l + 1, r.length,
             r.states, r.moves);
    } else if (r.not_judged) {
      unjudged++;
      printf("level %d: not judged: %s, %lld states\n", l + 1, r.not_judged, r.states);
    } else {
      failures++;
      printf("level %d: unsolvable, %lld states\n", l + 1, r.states);
    }
    if (rate) {
      LevelRating g;
      rate_level(boards[l], &g);
      printf("  rating: %s states %lld, solutions %.0f, random success %.3g, dead ends %.2f, "
             "good first moves %d\n",
             g.complete ? "" : "(partial)", g.states, g.solutions, g.random_success,
             g.dead_end_share, g.first_choice_moves);
      char figures[160];
      format_level_figures(g, figures, sizeof figures);
      printf("  figures: %s\n", figures);
      if (g.trap_at >= 0)
        printf("  deepest trap: %.*s then %c, hidden for %s\n", g.trap_at, g.trap_line,
               g.trap_line[g.trap_at], g.trap_line + g.trap_at + 1);
    }
  }
  double seconds = (double)(clock() - begun) / CLOCKS_PER_SEC;
  printf("%d of %d levels solvable, %lld states, %.3f s\n", solved, tried, total_states, seconds);
  return failures ? 1 : unjudged ? 3 : 0;
}
