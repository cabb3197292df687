// SPDX-License-Identifier: GPL-3.0-or-later
// The level solver: plays a level on its own board with the game's rulebook,
// searches for a solution depth-first with a memo of visited positions, and
// searches from any position a little at a time for the in-game hint.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>
#include "game/rules.h"

enum { SOLUTION_MAX = 1200 };

// A level being played: its board and the cell under the piece.
struct PlayState {
  Board board;
  int px, py;
};

// Copies the level and puts the piece on its start cell (the last one in
// column-major order, as the game lays levels out). False without a start.
bool start_play(const Board level, PlayState* s);
bool move_legal(const PlayState* s, int direction);
// Makes a legal move with all its arrival effects: the cell left is lowered or
// emptied, an entered teleport empties and sends the piece to its partner
// (the piece stays when the partner is missing).
void apply_move(PlayState* s, int direction);
bool play_complete(const PlayState* s);   // only the goal is left
bool play_stuck(const PlayState* s);      // no legal move

char direction_letter(int direction);     // 'R' 'L' 'D' 'U'
int letter_direction(char letter);        // 0 for any other letter

// Plays moves ("RRDL...") from the start. Returns the number of moves made
// before the first illegal one (or all of them); *complete tells whether the
// level was complete after the last.
int replay_moves(const Board level, const char* moves, bool* complete);

struct SolveResult {
  bool solvable;
  bool gave_up;                  // the state limit was reached first
  const char* not_judged;        // why there is no verdict (no start, limit), or null
  int length;
  char moves[SOLUTION_MAX + 1];  // 'R' 'L' 'D' 'U', zero-ended
  long long states;              // positions visited
};

// Whether every teleport has exactly one partner and no code is repeated. Then
// every move takes one unit off the board (a teleport jump two, once a pair)
// and all solutions are equally long; otherwise the piece may rest on an
// emptied teleport and win off the goal, and lengths differ.
bool teleports_paired(const Board level);

// Proves a level solvable with one of its shortest solutions, or unsolvable;
// neither (false, with not_judged set) without a start cell or at the limit.
bool solve_level(const Board level, SolveResult* result, long long max_states = 20000000);

// Writes moves as scripted-run lines: the k-th move's key goes down at frame
// from + k*gap ("F key right") and up one frame later ("F+1 keyup right"),
// with the SDL key names right, left, up, down; then "# end E", the first
// frame after the last glide. Returns the number of lines written.
int write_solution_script(FILE* out, const char* moves, int from, int gap);

// A position's hash (equal positions, equal hashes) and whether it provably
// cannot be cleared any more (the search's cuts; `paired` as teleports_paired).
uint64_t position_hash(const PlayState& s);
bool position_hopeless(const PlayState& s, bool paired);

// A search from any position, run a little at a time so a caller can spread it
// over frames (the in-game hint). Positions proven lost and the first moves of
// shortest wins are remembered between searches, so asking again is cheap.
enum { SEARCH_RUNNING, SEARCH_WON, SEARCH_LOST };

class PositionSearch {
 public:
  // `whole`: search every position reachable, not only up to the first win,
  // so that all of them are remembered (the hint does this for a level's start).
  // A position whose teleports are not all paired is searched whole for its
  // shortest win (its wins may differ in length) unless `shortest` is false:
  // then any win will do.
  void begin(const PlayState& from, bool whole = false, bool shortest = true);
  // Explores at most `budget` more positions; SEARCH_RUNNING while unfinished.
  int run(long long budget);
  int status() const { return status_; }
  // After SEARCH_WON: the direction of the next move of a shortest win (0 when
  // the position is already complete), and the moves that win takes.
  int first_move() const { return first_move_; }
  int win_length() const { return win_length_; }
  long long explored() const { return explored_; }

 private:
  struct Frame {
    PlayState s;
    uint64_t hash;
    int next;      // index of the next direction to try
    int win_move;  // the first move of the shortest win found from here, else 0
    int win_length;  // its moves, -1 while no win is known
  };
  std::vector<Frame> path_;
  bool whole_ = false, paired_ = true, exact_ = true;  // exact_: win lengths are shortest
  int status_ = SEARCH_LOST, first_move_ = 0, win_length_ = -1;
  long long explored_ = 0;
  void won_on_path(int move, int length);
  void pop();
};
// Forgets what the searches learnt.
void forget_searched_positions();
// Whether a position plays as a level whose teleports are all in single pairs:
// every teleport's partner is there, except under the piece just sent to it.
bool position_paired(const PlayState* s);
