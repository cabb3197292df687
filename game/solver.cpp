// SPDX-License-Identifier: GPL-3.0-or-later
// The level solver on the game's rulebook. The search plays on its own boards;
// positions are hashed (Zobrist) so each is explored once, and positions that
// provably cannot be cleared any more are cut off:
//  - a cell needs more arrivals than its neighbours can still give it, or more
//    departures than its neighbours can still take;
//  - a cell can no longer be reached from the piece at all.
// On a board whose teleports are not all in single pairs the piece may come to
// rest on an emptied teleport, leave it again, and win wherever it stands once
// only the goal is left; the cuts allow for that, and since solutions then differ
// in length such boards are searched exhaustively for the shortest.
#include "game/solver.h"

#include <cstdlib>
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

// Departures the cell at (x, y) can still make: the piece resting on an emptied
// teleport can still step off it once.
int departures_left(const PlayState& s, int x, int y) {
  int w = weight(s.board[x][y]);
  return w == 0 && x == s.px && y == s.py ? 1 : w;
}

// True when the position can no longer be cleared. `paired`: every teleport of
// the level has exactly one partner, so the piece always stands on a cell and
// the level can only end with it on the goal.
bool hopeless(const PlayState& s, bool paired) {
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      int code = s.board[x][y];
      if (!is_cell(code)) continue;
      bool here = x == s.px && y == s.py;
      int need_in = here ? weight(code) - 1 : weight(code);
      if (code == CELL_START && !here) return true;
      int need_out = code == CELL_GOAL ? 0 : weight(code);
      if (is_teleport(code)) need_in = need_out = 0;  // may be reached by its partner
      if (code == CELL_GOAL && !paired) need_in = 0;  // may win standing elsewhere
      int supply_in = 0, supply_out = 0;
      for (int d : kDirections) {
        int dx, dy;
        direction_step(d, &dx, &dy);
        int ux = x - dx, uy = y - dy;  // a cell that could move into this one
        if (on_board(ux, uy) && source_allows(s.board[ux][uy], d) && target_allows(code, d, 0))
          supply_in += departures_left(s, ux, uy);
        int vx = x + dx, vy = y + dy;  // a cell this one could move into
        if (on_board(vx, vy) && source_allows(code, d) && target_allows(s.board[vx][vy], d, 0))
          supply_out += arrival_capacity(s.board[vx][vy]);
      }
      if (need_in > supply_in || need_out > supply_out) return true;
    }
  // Every cell must still be reachable from the piece (the goal too, unless the
  // level may end elsewhere). A teleport leads to every cell of its partner's
  // code: with a pair repeated, a later one becomes the first once used.
  bool seen[10][10] = {{false}};
  int queue[100][2], head = 0, tail = 0;
  int reached = 0, total = 0;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (is_cell(s.board[x][y]) && (paired || s.board[x][y] != CELL_GOAL)) total++;
  if (!on_board(s.px, s.py)) return true;
  auto visit = [&](int x, int y) {
    seen[x][y] = true;
    if (is_cell(s.board[x][y]) && (paired || s.board[x][y] != CELL_GOAL)) reached++;
    queue[tail][0] = x, queue[tail][1] = y, tail++;
  };
  visit(s.px, s.py);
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
      visit(vx, vy);
      if (!is_teleport(target)) continue;
      for (int tx = 0; tx < 10; tx++)
        for (int ty = 0; ty < 10; ty++)
          if (s.board[tx][ty] == teleport_partner(target) && !seen[tx][ty]) visit(tx, ty);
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

// Depth-first to the first solution: enough when all solutions are equally long.
struct Search {
  std::vector<PlayState> stack;  // stack[depth] is the position at that depth
  std::unordered_map<uint64_t, char> visited;
  char moves[SOLUTION_MAX + 1];
  long long states = 0, max_states = 0;
  bool gave_up = false, paired = true;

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
      if (hopeless(stack[depth + 1], paired) && !play_complete(&stack[depth + 1])) continue;
      moves[depth] = direction_letter(d);
      if (dfs(depth + 1)) return true;
      if (gave_up) return false;
    }
    return false;
  }
};

// The whole space with the fewest moves to the goal from every position, for
// boards whose solutions may differ in length.
struct ShortestSearch {
  std::unordered_map<uint64_t, int> remaining;  // moves to complete, -1 never
  long long states = 0, max_states = 0;
  bool gave_up = false;

  int eval(const PlayState& s) {
    if (play_complete(&s)) return 0;
    if (hopeless(s, false)) return -1;
    int best = -1;
    for (int d : kDirections) {
      if (!move_legal(&s, d)) continue;
      PlayState next = s;
      apply_move(&next, d);
      int r = lookup(next);
      if (gave_up) return -1;
      if (r >= 0 && (best < 0 || r + 1 < best)) best = r + 1;
    }
    return best;
  }

  int lookup(const PlayState& s) {
    uint64_t key = hash_state(s);
    auto it = remaining.find(key);
    if (it != remaining.end()) return it->second;
    if (++states > max_states) {
      gave_up = true;
      return -1;
    }
    int r = eval(s);  // positions never repeat along a line of play
    remaining[key] = r;
    return r;
  }

  // Follows the fewest-moves line from the start; moves ends with a 0.
  void line(PlayState s, char* moves) {
    int left = lookup(s), k = 0;
    while (left > 0) {
      for (int d : kDirections) {
        if (!move_legal(&s, d)) continue;
        PlayState next = s;
        apply_move(&next, d);
        if (lookup(next) == left - 1) {
          moves[k++] = direction_letter(d);
          s = next;
          break;
        }
      }
      left--;
    }
    moves[k] = 0;
  }
};

}  // namespace

uint64_t position_hash(const PlayState& s) {
  init_zobrist();
  return hash_state(s);
}

bool position_hopeless(const PlayState& s, bool paired) { return hopeless(s, paired); }

bool teleports_paired(const Board level) {
  for (int code = CELL_TELEPORT_1A; code <= CELL_TELEPORT_3B; code++) {
    int own = 0, partners = 0;
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) {
        own += level[x][y] == code;
        partners += level[x][y] == teleport_partner(code);
      }
    if (own > 1 || (own == 1 && partners != 1)) return false;
  }
  return true;
}

bool solve_level(const Board level, SolveResult* result, long long max_states) {
  init_zobrist();
  memset(result, 0, sizeof *result);
  PlayState start;
  if (!start_play(level, &start)) {
    result->not_judged = "no start cell: the game leaves the piece where it was";
    return false;
  }
  bool found;
  if (teleports_paired(level)) {
    static Search search;  // its tables are kept for the next level
    search.visited.clear();
    search.stack.assign(SOLUTION_MAX + 2, PlayState());
    search.stack[0] = start;
    search.states = 1;
    search.max_states = max_states;
    search.gave_up = false;
    search.paired = true;
    search.visited.emplace(hash_state(start), 1);
    found = !hopeless(start, true) && search.dfs(0);
    result->gave_up = search.gave_up;
    result->states = search.states;
    if (found) memcpy(result->moves, search.moves, sizeof search.moves);
  } else {
    ShortestSearch search;
    search.max_states = max_states;
    found = search.lookup(start) >= 0 && !search.gave_up;
    result->gave_up = search.gave_up;
    result->states = search.states;
    if (found) search.line(start, result->moves);
  }
  if (result->gave_up) {
    found = false;
    result->not_judged = "the search reached its limit of positions";
  }
  result->solvable = found;
  if (found) result->length = (int)strlen(result->moves);
  return found;
}

// Searches from any position, a bounded number of positions per call. Every
// move takes at least one unit off the board, so a position never repeats on
// one path: a position whose moves are all tried without a win is lost for
// good, and that is all a search needs to remember besides the wins. From a
// paired position every win has the same length (each move takes one unit, a
// teleport's jump one more, and every cell must go), so the first win found is
// a shortest one; other positions are searched whole for the shortest. What is
// learnt outlives one search (a position is as lost, or its shortest win as
// long, in any later one). It is kept in one table of fixed size, made once:
// a full bucket gives up one of its older entries, so neither growing nor
// emptying it ever costs a frame more than one entry's work (a forgotten
// position is only searched again).
namespace {

struct KnownWin {
  char move;      // 0: complete
  short length;
};

struct Remembered {
  uint64_t hash;
  uint16_t age;   // the table's age when written; older entries are forgotten
  bool lost;
  KnownWin win;
};

const size_t kBucketSlots = 4;
const size_t kBuckets = (size_t)1 << 18;  // 2^20 entries of 16 bytes
Remembered* remembered = nullptr;         // made zeroed on first use, pages as touched
uint16_t table_age = 1;

Remembered* bucket_of(uint64_t hash) {
  if (!remembered) remembered = (Remembered*)calloc(kBuckets * kBucketSlots, sizeof(Remembered));
  return remembered ? remembered + (hash & (kBuckets - 1)) * kBucketSlots : nullptr;
}

Remembered* find_remembered(uint64_t hash) {
  Remembered* bucket = bucket_of(hash);
  for (size_t i = 0; bucket && i < kBucketSlots; i++)
    if (bucket[i].age == table_age && bucket[i].hash == hash) return &bucket[i];
  return nullptr;
}

// The entry's own slot, else a free one, else the bucket's next in turn.
void remember(uint64_t hash, bool lost, KnownWin win) {
  static size_t turn = 0;
  Remembered* slot = find_remembered(hash);
  Remembered* bucket = bucket_of(hash);
  if (!bucket) return;
  for (size_t i = 0; !slot && i < kBucketSlots; i++)
    if (bucket[i].age != table_age) slot = &bucket[i];
  if (!slot) slot = &bucket[turn++ % kBucketSlots];
  *slot = Remembered{hash, table_age, lost, win};
}

void remember_lost(uint64_t hash) { remember(hash, true, KnownWin{0, 0}); }

void remember_win(uint64_t hash, int move, int length) {
  remember(hash, false, KnownWin{(char)move, (short)length});
}

bool known_lost(uint64_t hash) {
  const Remembered* r = find_remembered(hash);
  return r && r->lost;
}

const KnownWin* known_win(uint64_t hash) {
  const Remembered* r = find_remembered(hash);
  return r && !r->lost ? &r->win : nullptr;
}

}  // namespace

void forget_searched_positions() {
  if (++table_age == 0) {  // every age used: start over from an empty table
    if (remembered) memset(remembered, 0, kBuckets * kBucketSlots * sizeof(Remembered));
    table_age = 1;
  }
}

bool position_paired(const PlayState* s) {
  if (!on_board(s->px, s->py) || !is_cell(s->board[s->px][s->py])) return false;
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      int code = s->board[x][y];
      if (!is_teleport(code)) continue;
      int own = 0, partners = 0;
      for (int u = 0; u < 10; u++)
        for (int v = 0; v < 10; v++) {
          own += s->board[u][v] == code;
          partners += s->board[u][v] == teleport_partner(code);
        }
      bool under_piece = x == s->px && y == s->py;
      if (own != 1 || (partners != 1 && !under_piece)) return false;
    }
  return true;
}

void PositionSearch::begin(const PlayState& from, bool whole, bool shortest) {
  init_zobrist();
  paired_ = position_paired(&from);
  whole_ = whole || (!paired_ && shortest);
  exact_ = whole_ || paired_;
  path_.clear();
  path_.reserve(SOLUTION_MAX + 2);
  path_.push_back(Frame{from, hash_state(from), 0, 0, -1});
  status_ = SEARCH_RUNNING;
  first_move_ = 0;
  win_length_ = -1;
  explored_ = 1;
  if (known_lost(path_[0].hash)) status_ = SEARCH_LOST;
}

// The path from the first frame to the top one is a win: the top frame's own
// win starts with `move` and takes `length` moves. Each frame below moved on by
// the direction before its `next`.
void PositionSearch::won_on_path(int move, int length) {
  int n = (int)path_.size();
  for (int i = 0; exact_ && i < n; i++)
    remember_win(path_[i].hash, i + 1 < n ? kDirections[path_[i].next - 1] : move,
                 length + n - 1 - i);
  first_move_ = n > 1 ? kDirections[path_[0].next - 1] : move;
  win_length_ = length + n - 1;
  status_ = SEARCH_WON;
}

// The top frame is done with: it tells the frame below what it found.
void PositionSearch::pop() {
  Frame top = path_.back();
  bool win = top.win_length >= 0;
  if (win)
    remember_win(top.hash, top.win_move, top.win_length);
  else
    remember_lost(top.hash);
  path_.pop_back();
  if (path_.empty()) {
    status_ = win ? SEARCH_WON : SEARCH_LOST;
    first_move_ = top.win_move;
    win_length_ = top.win_length;
    return;
  }
  Frame& below = path_.back();
  if (win && (below.win_length < 0 || top.win_length + 1 < below.win_length)) {
    below.win_move = kDirections[below.next - 1];
    below.win_length = top.win_length + 1;
  }
}

int PositionSearch::run(long long budget) {
  while (status_ == SEARCH_RUNNING) {
    Frame& top = path_.back();
    if (top.next == 0) {  // first look at this position
      const KnownWin* known = known_win(top.hash);
      if (play_complete(&top.s) || known) {
        top.win_move = known ? known->move : 0;
        top.win_length = known ? known->length : 0;
        top.next = 4;
        if (!whole_) {
          won_on_path(top.win_move, top.win_length);
          break;
        }
      } else if (hopeless(top.s, paired_) || path_.size() > SOLUTION_MAX) {
        top.next = 4;
      }
    }
    if (top.next >= 4) {  // every move tried
      pop();
      continue;
    }
    int d = kDirections[top.next++];
    if (!move_legal(&top.s, d)) continue;
    if (budget <= 0) {
      top.next--;  // try it again on the next call
      break;
    }
    Frame child{top.s, 0, 0, 0, -1};
    apply_move(&child.s, d);
    child.hash = hash_state(child.s);
    if (known_lost(child.hash)) continue;
    budget--;
    explored_++;
    path_.push_back(child);
  }
  return status_;
}
