// SPDX-License-Identifier: GPL-3.0-or-later
// The rater walks every position of a level once (memo by hash) and keeps,
// for each, what a player who picks among winning moves at random meets from
// there: the moves, the decisions, and how long each losing move stays hidden.
#include "game/level_rating.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

const int kDirections[4] = {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP};

int opposite(int d) {
  switch (d) {
    case DIR_RIGHT: return DIR_LEFT;
    case DIR_LEFT: return DIR_RIGHT;
    case DIR_DOWN: return DIR_UP;
    default: return DIR_DOWN;
  }
}

// A numbered cell that trades moves with one neighbour only is a dead end: every
// visit is there and back through that neighbour, which must then be left once
// more. A player sees at a glance when the neighbour cannot do that: a number
// too small for the visits, or any other kind of cell (an arrow, a teleport,
// the goal or the start gives nothing back), unless the piece stands on the
// dead end and leaves it for the last time.
bool dead_end_lost(const PlayState& s) {
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      int code = s.board[x][y];
      if (!is_number(code)) continue;
      int links = 0, nx = 0, ny = 0;
      for (int d : kDirections) {
        int dx, dy;
        direction_step(d, &dx, &dy);
        int vx = x + dx, vy = y + dy;
        if (vx < 0 || vy < 0 || vx > 9 || vy > 9) continue;
        int n = s.board[vx][vy];
        bool out = target_allows(n, d, 0);
        bool in = source_allows(n, opposite(d)) && n != CELL_GOAL && is_cell(n);
        if (out || in) links++, nx = vx, ny = vy;
      }
      if (links != 1) continue;
      bool here = x == s.px && y == s.py;
      int n = s.board[nx][ny];
      if (is_number(n)) {
        if (n < code + (here ? 0 : 1)) return true;
      } else if (!here || code != 1) {
        return true;
      }
    }
  return false;
}

// A lost position that a player sees: a cell cut off or one that can no longer
// be entered or left (the solver's cuts, which take in an arrow whose way in is
// gone), a dead end that cannot be walked back out of, or no move at all.
bool loss_visible(const PlayState& s, bool paired) {
  return position_hopeless(s, paired) || dead_end_lost(s);
}

// What the rater knows of a position. For a winnable one, the figures of a
// player who from here on picks at random among the moves that keep the level
// winnable, as expected values; for a lost one, how long it stays hidden.
struct Rating {
  double solutions = 0, success = 0;
  int hidden = 0;           // lost: moves that can still be played before it shows
  double moves = 0;         // moves to the goal
  double forced = 0;        // of them, with only one legal move
  double decisions = 0;     // positions where some legal move loses the level
  double branching = 0;     // legal moves at those positions, summed
  double trap = 0;          // deepest hidden trap at those positions, summed
  double reasoning = 0;     // the human-difficulty score, summed
};

struct Rater {
  std::unordered_map<uint64_t, Rating> memo;
  long long dead = 0, max_states = 0;
  bool overflow = false, paired = true;
  int deepest_trap = 0, deepest_jump_trap = -1;

  Rating eval(const PlayState& s, int depth) {
    Rating result;
    if (play_complete(&s)) {
      result.solutions = result.success = 1;
      return result;
    }
    if (depth >= SOLUTION_MAX || loss_visible(s, paired)) return result;
    Rating child[4];
    bool jump[4];
    int legal = 0, good = 0, lost_hidden = -1;
    for (int d : kDirections) {
      if (!move_legal(&s, d)) continue;
      int dx, dy;
      direction_step(d, &dx, &dy);
      jump[legal] = is_teleport(s.board[s.px + dx][s.py + dy]);
      PlayState next = s;
      apply_move(&next, d);
      uint64_t key = position_hash(next);
      auto it = memo.find(key);
      Rating r;
      if (it != memo.end()) {
        r = it->second;
      } else {
        if ((long long)memo.size() >= max_states) {
          overflow = true;
          return result;
        }
        memo[key] = Rating();  // a position never repeats on one path; placeholder
        r = eval(next, depth + 1);
        if (overflow) return result;
        memo[key] = r;
        if (r.solutions == 0) dead++;
      }
      child[legal++] = r;
      result.solutions += r.solutions;
      result.success += r.success;
      if (r.solutions > 0) good++;
      else if (r.hidden > lost_hidden) lost_hidden = r.hidden;
    }
    if (legal == 0) return result;  // stuck
    result.success /= legal;
    if (good == 0) {  // lost, but not yet visibly so
      result.hidden = 1 + lost_hidden;
      return result;
    }
    if (lost_hidden > deepest_trap) deepest_trap = lost_hidden;
    for (int i = 0; i < legal; i++)
      if (jump[i] && child[i].solutions == 0 && child[i].hidden > deepest_jump_trap)
        deepest_jump_trap = child[i].hidden;
    for (int i = 0; i < legal; i++) {
      if (child[i].solutions == 0) continue;
      result.moves += child[i].moves / good;
      result.forced += child[i].forced / good;
      result.decisions += child[i].decisions / good;
      result.branching += child[i].branching / good;
      result.trap += child[i].trap / good;
      result.reasoning += child[i].reasoning / good;
    }
    result.moves += 1;
    if (legal == 1) result.forced += 1;
    if (good < legal) {
      // The bits of the choice, weighed by how far the worst wrong move hides.
      result.decisions += 1;
      result.branching += legal;
      result.trap += lost_hidden;
      result.reasoning += log2((double)legal / good) * (1 + lost_hidden / 3.0);
    }
    return result;
  }

  const Rating* known(const PlayState& s) {
    auto it = memo.find(position_hash(s));
    return it == memo.end() ? nullptr : &it->second;
  }

  // Finds a winnable position with a losing move that hides `depth` moves and
  // writes the moves to it, that move and its longest hidden line into line;
  // *at is the index of the losing move.
  bool find_trap(const PlayState& s, int depth, int k, std::unordered_set<uint64_t>* seen,
                 char* line, int* at) {
    for (int d : kDirections) {
      if (!move_legal(&s, d) || k >= SOLUTION_MAX - 1) continue;
      PlayState next = s;
      apply_move(&next, d);
      const Rating* r = known(next);
      if (!r || play_complete(&next)) continue;
      line[k] = direction_letter(d);
      if (r->solutions == 0 && r->hidden == depth) {
        *at = k;
        follow_hidden(next, depth, k + 1, line);
        return true;
      }
      if (r->solutions == 0) continue;
      if (!seen->insert(position_hash(next)).second) continue;
      if (find_trap(next, depth, k + 1, seen, line, at)) return true;
    }
    return false;
  }

  void follow_hidden(PlayState s, int hidden, int k, char* line) {
    for (; hidden > 0 && k < SOLUTION_MAX; hidden--) {
      for (int d : kDirections) {
        if (!move_legal(&s, d)) continue;
        PlayState next = s;
        apply_move(&next, d);
        const Rating* r = known(next);
        if (r && r->hidden == hidden - 1) {
          line[k++] = direction_letter(d);
          s = next;
          break;
        }
      }
    }
    line[k] = 0;
  }
};

}  // namespace

bool rate_level(const Board level, LevelRating* rating, long long max_states) {
  memset(rating, 0, sizeof *rating);
  PlayState start;
  if (!start_play(level, &start)) return false;
  Rater rater;
  rater.max_states = max_states;
  rater.paired = teleports_paired(level);
  for (int d : kDirections) {
    if (!move_legal(&start, d)) continue;
    PlayState next = start;
    apply_move(&next, d);
    Rating r = rater.eval(next, 1);
    if (rater.overflow) break;
    if (r.solutions > 0) rating->first_choice_moves++;
  }
  Rating all = rater.overflow ? Rating() : rater.eval(start, 0);
  rating->complete = !rater.overflow;
  rating->states = (long long)rater.memo.size() + 1;
  rating->solutions = all.solutions;
  rating->random_success = all.success;
  rating->dead_end_share = rating->states ? (double)rater.dead / rating->states : 0;
  rating->trap_depth = rater.deepest_trap;
  rating->jump_trap_depth = rater.deepest_jump_trap;
  rating->moves = all.moves;
  if (all.moves > 0) rating->forced_share = all.forced / all.moves;
  rating->decisions = all.decisions;
  if (all.decisions > 0) {
    rating->branching = all.branching / all.decisions;
    rating->decision_trap = all.trap / all.decisions;
  }
  rating->human = all.reasoning + all.moves / 20.0;
  rating->trap_at = -1;
  if (rating->complete && all.decisions > 0) {
    std::unordered_set<uint64_t> seen;
    rater.find_trap(start, rater.deepest_trap, 0, &seen, rating->trap_line, &rating->trap_at);
  }
  return rating->complete;
}

void format_level_figures(const LevelRating& g, char* out, int size) {
  char jumps[16] = "none";
  if (g.jump_trap_depth >= 0) snprintf(jumps, sizeof jumps, "%d", g.jump_trap_depth);
  snprintf(out, size,
           "moves %.0f, solutions %.0f, forced %.0f%%, decisions %.1f, branching %.1f, "
           "trap depth %d, at a jump %s, human %.1f",
           g.moves, g.solutions, 100 * g.forced_share, g.decisions, g.branching, g.trap_depth,
           jumps, g.human);
}
