// The level solver on the game's rulebook. The search plays on its own boards;
// positions are hashed (Zobrist) so each is explored once, and positions that
// provably cannot be cleared any more are cut off:
//  - a cell needs more arrivals than its neighbours can still give it, or more
//    departures than its neighbours can still take;
//  - a cell can no longer be reached from the piece at all.
#include "game/solver.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

const int kDirections[4] = {DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP};

uint64_t zobrist_cell[100][23];
uint64_t zobrist_piece[100];
bool zobrist_ready = false;

uint64_t splitmix(uint64_t* state) {
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void init_zobrist() {
  if (zobrist_ready) return;
  uint64_t seed = 0x5155494E444C45ull;
  for (int i = 0; i < 100; i++) {
    for (int c = 0; c < 23; c++) zobrist_cell[i][c] = splitmix(&seed);
    zobrist_piece[i] = splitmix(&seed);
  }
  zobrist_ready = true;
}

uint64_t hash_state(const PlayState& s) {
  uint64_t h = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      int code = s.board[x][y];
      if (code != 0) h ^= zobrist_cell[x * 10 + y][code > 0 && code <= 21 ? code : 22];
    }
  if (s.px >= 0 && s.px < 10 && s.py >= 0 && s.py < 10) h ^= zobrist_piece[s.px * 10 + s.py];
  return h;
}

// Departures a cell still owes: a number its value, any other cell one.
int weight(int code) {
  if (is_number(code)) return code;
  return is_cell(code) ? 1 : 0;
}

// Arrivals a cell can still take (the start none, a teleport or the goal one).
int arrival_capacity(int code) {
  if (is_number(code)) return code;
  if (code == CELL_START || !is_cell(code)) return 0;
  return 1;
}

bool on_board(int x, int y) { return x >= 0 && y >= 0 && x < 10 && y < 10; }

// The cell count that the goal rule looks at, only worked out when needed.
int cells_now(const PlayState* s) {
  int last;
  return count_board_cells(s->board, &last);
}

// True when the position can no longer be cleared.
bool hopeless(const PlayState& s) {
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      int code = s.board[x][y];
      if (!is_cell(code)) continue;
      bool here = x == s.px && y == s.py;
      int need_in = here ? weight(code) - 1 : weight(code);
      if (code == CELL_START && !here) return true;
      int need_out = code == CELL_GOAL ? 0 : weight(code);
      if (is_teleport(code)) need_in = need_out = 0;  // may be reached by its partner
      int supply_in = 0, supply_out = 0;
      for (int d : kDirections) {
        int dx, dy;
        direction_step(d, &dx, &dy);
        int ux = x - dx, uy = y - dy;  // a cell that could move into this one
        if (on_board(ux, uy) && is_cell(s.board[ux][uy]) && source_allows(s.board[ux][uy], d) &&
            target_allows(code, d, 0))
          supply_in += weight(s.board[ux][uy]);
        int vx = x + dx, vy = y + dy;  // a cell this one could move into
        if (on_board(vx, vy) && source_allows(code, d) && target_allows(s.board[vx][vy], d, 0))
          supply_out += arrival_capacity(s.board[vx][vy]);
      }
      if (need_in > supply_in || need_out > supply_out) return true;
    }
  // Every cell must still be reachable from the piece.
  bool seen[10][10] = {{false}};
  int queue[100][2], head = 0, tail = 0;
  int reached = 0, total = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (is_cell(s.board[x][y])) total++;
  if (!on_board(s.px, s.py)) return true;
  seen[s.px][s.py] = true;
  queue[tail][0] = s.px, queue[tail][1] = s.py, tail++;
  if (is_cell(s.board[s.px][s.py])) reached++;
  while (head < tail) {
    int x = queue[head][0], y = queue[head][1];
    head++;
    for (int d : kDirections) {
      int dx, dy;
      direction_step(d, &dx, &dy);
      int vx = x + dx, vy = y + dy;
      if (!on_board(vx, vy) || seen[vx][vy]) continue;
      int target = s.board[vx][vy];
      if (!source_allows(s.board[x][y], d) || !target_allows(target, d, 0)) continue;
      seen[vx][vy] = true;
      reached++;
      queue[tail][0] = vx, queue[tail][1] = vy, tail++;
      int tx, ty;
      if (is_teleport(target) && find_code(s.board, teleport_partner(target), &tx, &ty) &&
          !seen[tx][ty]) {
        seen[tx][ty] = true;
        reached++;
        queue[tail][0] = tx, queue[tail][1] = ty, tail++;
      }
    }
  }
  return reached < total;
}

}  // namespace

bool start_play(const Board level, PlayState* s) {
  memcpy(s->board, level, sizeof(Board));
  for (int x = 0; x < 11; x++) s->board[x][10] = s->board[10][x] = 0;
  bool found = false;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (s->board[x][y] == CELL_START) {
        s->px = x;
        s->py = y;
        found = true;
      }
  if (!found) s->px = s->py = 0;
  return found;
}

bool move_legal(const PlayState* s, int direction) {
  int dx, dy;
  direction_step(direction, &dx, &dy);
  int x = s->px + dx, y = s->py + dy;
  if (x < 0 || y < 0 || x > 10 || y > 10) return false;
  if (!source_allows(s->board[s->px][s->py], direction)) return false;
  int target = s->board[x][y];
  return target_allows(target, direction, target == CELL_GOAL ? cells_now(s) : 0);
}

void apply_move(PlayState* s, int direction) {
  int dx, dy;
  direction_step(direction, &dx, &dy);
  s->board[s->px][s->py] = cell_after_leaving(s->board[s->px][s->py]);
  s->px += dx;
  s->py += dy;
  int code = s->board[s->px][s->py];
  if (is_teleport(code)) {
    s->board[s->px][s->py] = CELL_EMPTY;
    int tx, ty;
    if (find_code(s->board, teleport_partner(code), &tx, &ty)) {
      s->px = tx;
      s->py = ty;
    }
  }
}

bool play_complete(const PlayState* s) {
  int last;
  return count_board_cells(s->board, &last) == 1 && last == CELL_GOAL;
}

bool play_stuck(const PlayState* s) {
  for (int d : kDirections)
    if (move_legal(s, d)) return false;
  return true;
}

char direction_letter(int direction) {
  switch (direction) {
    case DIR_RIGHT: return 'R';
    case DIR_LEFT: return 'L';
    case DIR_DOWN: return 'D';
    case DIR_UP: return 'U';
    default: return '?';
  }
}

int letter_direction(char letter) {
  switch (letter) {
    case 'R': return DIR_RIGHT;
    case 'L': return DIR_LEFT;
    case 'D': return DIR_DOWN;
    case 'U': return DIR_UP;
    default: return DIR_NONE;
  }
}

int replay_moves(const Board level, const char* moves, bool* complete) {
  PlayState s;
  *complete = false;
  if (!start_play(level, &s)) return 0;
  int made = 0;
  for (; moves[made]; made++) {
    int d = letter_direction(moves[made]);
    if (!d || !move_legal(&s, d)) break;
    apply_move(&s, d);
  }
  *complete = play_complete(&s);
  return made;
}

int write_solution_script(FILE* out, const char* moves, int from, int gap) {
  static const char* const names[5] = {"", "right", "left", "down", "up"};
  int lines = 0, k = 0;
  for (; moves[k]; k++) {
    const char* key = names[letter_direction(moves[k])];
    int frame = from + k * gap;
    fprintf(out, "%d key %s\n%d keyup %s\n", frame, key, frame + 1, key);
    lines += 2;
  }
  // A glide takes 24 / (60 / 20) = 8 frames, the first of them the key's frame.
  fprintf(out, "# end %d\n", k ? from + (k - 1) * gap + 8 : from);
  return lines + 1;
}

namespace {

struct Search {
  std::vector<PlayState> stack;  // stack[depth] is the position at that depth
  std::unordered_map<uint64_t, char> visited;
  char moves[SOLUTION_MAX + 1];
  long long states = 0, max_states = 0;
  bool gave_up = false;

  bool dfs(int depth) {
    const PlayState& s = stack[depth];
    if (play_complete(&s)) {
      moves[depth] = 0;
      return true;
    }
    if (depth >= SOLUTION_MAX) return false;
    for (int d : kDirections) {
      if (!move_legal(&stack[depth], d)) continue;
      stack[depth + 1] = stack[depth];
      apply_move(&stack[depth + 1], d);
      if (!visited.emplace(hash_state(stack[depth + 1]), 1).second) continue;
      if (++states > max_states) {
        gave_up = true;
        return false;
      }
      if (hopeless(stack[depth + 1]) && !play_complete(&stack[depth + 1])) continue;
      moves[depth] = direction_letter(d);
      if (dfs(depth + 1)) return true;
      if (gave_up) return false;
    }
    return false;
  }
};

struct Rating {
  double solutions, success;
};

struct Rater {
  std::unordered_map<uint64_t, Rating> memo;
  long long dead = 0, max_states = 0;
  bool overflow = false;

  Rating eval(const PlayState& s, int depth) {
    if (play_complete(&s)) return {1, 1};
    Rating result = {0, 0};
    if (depth >= SOLUTION_MAX || hopeless(s)) return result;
    int legal = 0;
    for (int d : kDirections) {
      if (!move_legal(&s, d)) continue;
      legal++;
      PlayState next = s;
      apply_move(&next, d);
      uint64_t key = hash_state(next);
      auto it = memo.find(key);
      Rating r;
      if (it != memo.end()) {
        r = it->second;
      } else {
        if ((long long)memo.size() >= max_states) {
          overflow = true;
          return result;
        }
        memo[key] = {0, 0};  // a position never repeats on one path; placeholder
        r = eval(next, depth + 1);
        if (overflow) return result;
        memo[key] = r;
        if (r.solutions == 0) dead++;
      }
      result.solutions += r.solutions;
      result.success += r.success;
    }
    if (legal) result.success /= legal;
    return result;
  }
};

}  // namespace

bool solve_level(const Board level, SolveResult* result, long long max_states) {
  init_zobrist();
  memset(result, 0, sizeof *result);
  static Search search;  // its tables are kept for the next level
  search.visited.clear();
  search.stack.assign(SOLUTION_MAX + 2, PlayState());
  search.states = 1;
  search.max_states = max_states;
  search.gave_up = false;
  if (!start_play(level, &search.stack[0])) return false;
  search.visited.emplace(hash_state(search.stack[0]), 1);
  bool found = !hopeless(search.stack[0]) && search.dfs(0);
  result->solvable = found;
  result->gave_up = search.gave_up;
  result->states = search.states;
  if (found) {
    result->length = (int)strlen(search.moves);
    memcpy(result->moves, search.moves, result->length + 1);
  }
  return found;
}

bool rate_level(const Board level, LevelRating* rating, long long max_states) {
  init_zobrist();
  memset(rating, 0, sizeof *rating);
  PlayState start;
  if (!start_play(level, &start)) return false;
  Rater rater;
  rater.max_states = max_states;
  for (int d : kDirections) {
    if (!move_legal(&start, d)) continue;
    PlayState next = start;
    apply_move(&next, d);
    Rating r = rater.eval(next, 1);
    if (rater.overflow) break;
    if (r.solutions > 0) rating->first_choice_moves++;
  }
  Rating all = rater.overflow ? Rating{0, 0} : rater.eval(start, 0);
  rating->complete = !rater.overflow;
  rating->states = (long long)rater.memo.size() + 1;
  rating->solutions = all.solutions;
  rating->random_success = all.success;
  rating->dead_end_share = rating->states ? (double)rater.dead / rating->states : 0;
  return rating->complete;
}
