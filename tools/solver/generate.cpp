// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's candidate generator: `solver --generate SHAPES --shape N ...`.
//
// A candidate is made by walking the piece over a shape (any non-empty cell of
// a level in the SHAPES design file): each departure from a cell adds one to
// its number, so the walk itself is a solution. The walk prefers cells it has
// not seen, never re-enters the start and ends on the last new cell, the goal.
// Teleports are walk jumps: the last new cell of an island (or a new cell at a
// chosen point) becomes an entry and an unseen cell elsewhere its partner.
// Straight single passes may become arrows. Candidates are then rated by the
// solver and printed as design blocks, hardest last, for a person to choose.
//
// Options: --shape N (level N of SHAPES), --tries K, --seed S, --max N (highest
// number), --arrows A, --teleports T, --show C (candidates printed),
// --min-cells/--max-cells bound how much of the shape is used by leaving out
// shape cells at random (never disconnecting it).
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
#include <getopt.h>

#include "tools/common/level_design.h"
#include "tools/common/options.h"
#include "game/solver.h"
#include "game/level_rating.h"

namespace {

uint64_t rng_state = 1;
uint32_t rnd() {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 7;
  rng_state ^= rng_state << 17;
  return (uint32_t)(rng_state >> 11);
}
int rnd_below(int n) { return (int)(rnd() % (uint32_t)n); }

struct Options {
  int max_number = 3, arrows = 0, teleports = 0, tries = 2000, show = 5;
  int drop = 0;  // shape cells left out at random
  double target = -1;       // print the candidates nearest this difficulty
  long long max_solve = 100000;  // solver effort a shipped level may take
  int seconds = 0;          // stop trying after this long (0: no limit)
};

const int kDirs[4] = {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP};

bool inside(int x, int y) { return x >= 0 && y >= 0 && x < 10 && y < 10; }

// Island number of every shape cell (-1 off the shape).
void islands(const bool mask[10][10], int comp[10][10]) {
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) comp[x][y] = -1;
  int n = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      if (!mask[x][y] || comp[x][y] >= 0) continue;
      std::vector<int> stack = {x * 10 + y};
      comp[x][y] = n;
      while (!stack.empty()) {
        int c = stack.back();
        stack.pop_back();
        for (int d : kDirs) {
          int dx, dy;
          direction_step(d, &dx, &dy);
          int vx = c / 10 + dx, vy = c % 10 + dy;
          if (inside(vx, vy) && mask[vx][vy] && comp[vx][vy] < 0) {
            comp[vx][vy] = n;
            stack.push_back(vx * 10 + vy);
          }
        }
      }
      n++;
    }
}

// One walk over the shape; false when it gets trapped.
bool walk(const bool mask[10][10], const Options& o, Board out) {
  int comp[10][10];
  islands(mask, comp);
  int visits[10][10] = {{0}}, entry_dir[10][10] = {{0}}, exit_dir[10][10] = {{0}};
  bool seen[10][10] = {{false}}, blocked[10][10] = {{false}};
  int code[10][10] = {{0}};
  std::vector<int> cells;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (mask[x][y]) cells.push_back(x * 10 + y);
  if (cells.size() < 4) return false;
  int unseen = (int)cells.size();
  int start = cells[rnd_below((int)cells.size())];
  int cx = start / 10, cy = start % 10;
  seen[cx][cy] = blocked[cx][cy] = true;
  code[cx][cy] = CELL_START;
  unseen--;
  int pairs_left = o.teleports;
  // Coverage points at which a teleport is used inside an island.
  int next_jump = pairs_left ? unseen * (1 + rnd_below(3)) / 5 : -1;
  for (int steps = 0; steps < 2000; steps++) {
    int choice[4], weight[4], total = 0, n = 0;
    for (int d : kDirs) {
      int dx, dy;
      direction_step(d, &dx, &dy);
      int vx = cx + dx, vy = cy + dy;
      if (!inside(vx, vy) || !mask[vx][vy] || blocked[vx][vy]) continue;
      if (seen[vx][vy] && visits[vx][vy] + 1 > o.max_number) continue;
      if (!seen[vx][vy] && unseen == 1 && visits[cx][cy] + 1 > o.max_number) continue;
      choice[n] = d;
      weight[n] = seen[vx][vy] ? 1 : 5;
      total += weight[n++];
    }
    if (!n) return false;
    int pick = rnd_below(total), k = 0;
    while (pick >= weight[k]) pick -= weight[k++];
    int d = choice[k], dx, dy;
    direction_step(d, &dx, &dy);
    if (code[cx][cy] == 0 || code[cx][cy] == CELL_START) {
      visits[cx][cy]++;
      exit_dir[cx][cy] = d;
    } else {
      visits[cx][cy]++;  // a teleport's partner, left once
    }
    if (visits[cx][cy] > o.max_number) return false;
    cx += dx;
    cy += dy;
    if (visits[cx][cy] == 0) entry_dir[cx][cy] = d;
    if (seen[cx][cy]) continue;
    seen[cx][cy] = true;
    unseen--;
    if (unseen == 0) {
      code[cx][cy] = CELL_GOAL;
      break;
    }
    int island_left = 0;
    for (int c : cells)
      if (!seen[c / 10][c % 10] && comp[c / 10][c % 10] == comp[cx][cy]) island_left++;
    bool jump = island_left == 0 || (pairs_left && unseen <= next_jump);
    if (!jump) continue;
    if (!pairs_left) return false;
    // The partner: an unseen cell, on another island when this one is done.
    std::vector<int> far;
    for (int c : cells) {
      int x = c / 10, y = c % 10;
      if (seen[x][y] || (island_left && comp[x][y] == comp[cx][cy] &&
                         abs(x - cx) + abs(y - cy) < 4))
        continue;
      far.push_back(c);
    }
    if (far.empty()) return false;
    int b = far[rnd_below((int)far.size())];
    int pair = o.teleports - pairs_left;
    code[cx][cy] = CELL_TELEPORT_1A + pair;
    blocked[cx][cy] = true;
    cx = b / 10;
    cy = b % 10;
    code[cx][cy] = CELL_TELEPORT_1B + pair;
    seen[cx][cy] = blocked[cx][cy] = true;
    unseen--;
    pairs_left--;
    next_jump = pairs_left ? unseen * (1 + rnd_below(3)) / 5 : -1;
    if (unseen == 0) return false;
  }
  if (unseen || pairs_left) return false;
  memset(out, 0, sizeof(Board));
  std::vector<int> straight;
  for (int c : cells) {
    int x = c / 10, y = c % 10;
    out[x][y] = code[x][y] ? code[x][y] : visits[x][y];
    if (!code[x][y] && visits[x][y] == 1 && entry_dir[x][y] == exit_dir[x][y]) straight.push_back(c);
  }
  for (int a = 0; a < o.arrows && !straight.empty(); a++) {
    int i = rnd_below((int)straight.size());
    int c = straight[i];
    straight.erase(straight.begin() + i);
    int d = entry_dir[c / 10][c % 10];
    out[c / 10][c % 10] = d == DIR_RIGHT ? CELL_ARROW_RIGHT : d == DIR_LEFT ? CELL_ARROW_LEFT
                        : d == DIR_DOWN ? CELL_ARROW_DOWN : CELL_ARROW_UP;
  }
  return true;
}

// Plain levels: a path through every shape cell once, found by a randomised
// search that tries the neighbour with the fewest free neighbours first.
struct PathSearch {
  const bool (*mask)[10];
  bool used[10][10];
  int path[100], length = 0, total = 0;
  long budget = 0;

  int free_neighbours(int x, int y) {
    int n = 0;
    for (int d : kDirs) {
      int dx, dy;
      direction_step(d, &dx, &dy);
      if (inside(x + dx, y + dy) && mask[x + dx][y + dy] && !used[x + dx][y + dy]) n++;
    }
    return n;
  }
  bool extend(int x, int y) {
    if (length == total) return true;
    if (--budget < 0) return false;
    std::pair<int, int> order[4];  // (free neighbours, cell)
    int n = 0;
    for (int d : kDirs) {
      int dx, dy;
      direction_step(d, &dx, &dy);
      int vx = x + dx, vy = y + dy;
      if (!inside(vx, vy) || !mask[vx][vy] || used[vx][vy]) continue;
      order[n++] = {free_neighbours(vx, vy) * 8 + rnd_below(8), vx * 10 + vy};
    }
    for (int i = 1; i < n; i++)  // at most four: insertion sort
      for (int j = i; j > 0 && order[j] < order[j - 1]; j--) std::swap(order[j], order[j - 1]);
    for (int i = 0; i < n; i++) {
      int vx = order[i].second / 10, vy = order[i].second % 10;
      used[vx][vy] = true;
      path[length++] = order[i].second;
      if (extend(vx, vy)) return true;
      used[vx][vy] = false;
      length--;
    }
    return false;
  }
};

bool plain_path(const bool mask[10][10], Board out) {
  PathSearch p;
  p.mask = mask;
  memset(p.used, 0, sizeof p.used);
  std::vector<int> cells;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (mask[x][y]) cells.push_back(x * 10 + y);
  if (cells.size() < 4) return false;
  p.total = (int)cells.size();
  p.budget = 20000;
  int start = cells[rnd_below((int)cells.size())];
  p.used[start / 10][start % 10] = true;
  p.path[p.length++] = start;
  if (!p.extend(start / 10, start % 10)) return false;
  memset(out, 0, sizeof(Board));
  for (int i = 0; i < p.total; i++) out[p.path[i] / 10][p.path[i] % 10] = 1;
  out[start / 10][start % 10] = CELL_START;
  out[p.path[p.total - 1] / 10][p.path[p.total - 1] % 10] = CELL_GOAL;
  return true;
}

// Leaves out `drop` shape cells without splitting an island in two.
void thin(bool mask[10][10], int drop) {
  int comp[10][10], before = 0;
  islands(mask, comp);
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) before = std::max(before, comp[x][y] + 1);
  for (int tries = 0; drop > 0 && tries < 400; tries++) {
    int x = rnd_below(10), y = rnd_below(10);
    if (!mask[x][y]) continue;
    mask[x][y] = false;
    int after = 0;
    islands(mask, comp);
    for (int i = 0; i < 10; i++)
      for (int j = 0; j < 10; j++) after = std::max(after, comp[i][j] + 1);
    if (after != before) mask[x][y] = true;
    else drop--;
  }
}

struct Candidate {
  Board cells;
  LevelRating rating;
  long long solve_states;
  double difficulty;
};

}  // namespace

int generate_main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: solver --generate SHAPES --shape N [options]\n");
    return 2;
  }
  Options o;
  int shape = 1;
  uint64_t seed = 1;
  int seed_number = 1, max_solve = (int)o.max_solve;
  static const option longs[] = {
      {"shape", required_argument, nullptr, 0},     {"tries", required_argument, nullptr, 0},
      {"seed", required_argument, nullptr, 0},      {"max", required_argument, nullptr, 0},
      {"arrows", required_argument, nullptr, 0},    {"teleports", required_argument, nullptr, 0},
      {"show", required_argument, nullptr, 0},      {"drop", required_argument, nullptr, 0},
      {"target", required_argument, nullptr, 0},    {"max-solve", required_argument, nullptr, 0},
      {"seconds", required_argument, nullptr, 0},   {nullptr, 0, nullptr, 0}};
  int* const ints[] = {&shape,  &o.tries, &seed_number, &o.max_number, &o.arrows, &o.teleports,
                       &o.show, &o.drop,  nullptr,      &max_solve,    &o.seconds};
  optind = 1;
  for (int c, at; (c = getopt_long(argc, argv, "", longs, &at)) != -1;) {
    if (c != 0) return 2;  // getopt_long has said why
    const char* name = longs[at].name;
    bool ok = ints[at] ? option_int(name, optarg, ints[at]) : option_double(name, optarg, &o.target);
    if (!ok) return 2;
  }
  seed = (uint64_t)seed_number;
  o.max_solve = max_solve;
  if (optind + 1 != argc) {
    fprintf(stderr, "usage: solver --generate SHAPES --shape N [options]\n");
    return 2;
  }
  rng_state = seed * 0x9E3779B97F4A7C15ull + 1;
  static LevelDesign shapes[LEVEL_COUNT * 4];
  int count = 0;
  char err[256];
  if (!read_design_file(argv[optind], shapes, LEVEL_COUNT * 4, &count, err, sizeof err)) {
    fprintf(stderr, "%s\n", err);
    return 2;
  }
  if (shape < 1 || shape > count) {
    fprintf(stderr, "no shape %d\n", shape);
    return 2;
  }
  std::vector<Candidate> found;
  time_t begun = time(nullptr);
  for (int t = 0; t < o.tries; t++) {
    if (o.seconds && time(nullptr) - begun >= o.seconds) break;
    bool mask[10][10];
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) mask[x][y] = shapes[shape - 1].cells[x][y] != 0;
    thin(mask, o.drop);
    Candidate c;
    bool made = o.max_number == 1 && o.teleports == 0 && o.arrows == 0 ? plain_path(mask, c.cells)
                                                                       : walk(mask, o, c.cells);
    if (!made) continue;
    SolveResult r;
    if (!solve_level(c.cells, &r, o.max_solve)) continue;
    c.solve_states = r.states;
    if (!rate_level(c.cells, &c.rating, 600000)) continue;
    c.difficulty = -log10(std::max(c.rating.random_success, 1e-300));
    found.push_back(c);
  }
  std::sort(found.begin(), found.end(),
            [](const Candidate& a, const Candidate& b) { return a.difficulty < b.difficulty; });
  if (o.target >= 0) {
    // Keep the candidates nearest the target, still easiest first.
    std::stable_sort(found.begin(), found.end(), [&](const Candidate& a, const Candidate& b) {
      return fabs(a.difficulty - o.target) < fabs(b.difficulty - o.target);
    });
    if ((int)found.size() > o.show) found.resize(o.show);
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.difficulty < b.difficulty; });
  }
  fprintf(stderr, "%d candidates\n", (int)found.size());
  int shown = std::min<int>(o.show, (int)found.size());
  for (int i = 0; i < shown; i++) {
    // Spread over the range, the hardest last.
    const Candidate& c = found[shown == 1 ? found.size() - 1
                                          : (size_t)((found.size() - 1) * (size_t)i / (shown - 1))];
    char rows[111];
    format_design_rows(c.cells, rows);
    printf("# difficulty %.2f, solutions %.0f, dead ends %.2f, states %lld, solve %lld\n",
           c.difficulty, c.rating.solutions, c.rating.dead_end_share, c.rating.states,
           c.solve_states);
    printf("level %d: %s\n%s", i + 1, shapes[shape - 1].name, rows);
  }
  return 0;
}
