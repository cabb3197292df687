// The level solver: plays a level on its own board with the game's rulebook,
// searches for a solution depth-first with a memo of visited positions, and
// rates levels by how hard they are to play.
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

struct LevelRating {
  bool complete;                 // the whole space was searched within the limit
  long long states;              // distinct positions reached (pruned ones included)
  double solutions;              // distinct move sequences that solve the level
  double random_success;         // chance that uniformly random legal moves solve it
  double dead_end_share;         // share of positions from which it cannot be solved
  int first_choice_moves;        // moves at the start that keep it solvable
  // Hidden-trap depth: over every move that loses the level from a winnable
  // position, the most moves that can still be played before the loss shows
  // (a cell cut off, a cell that can no longer be entered or left, or no move).
  int trap_depth;
  // The same over losing moves into a teleport only (-1 without any): undo
  // cannot mend a jump, so these should show at once.
  int jump_trap_depth;
  // A player who picks at random among the moves that keep the level winnable,
  // in expected values: moves made, the share of them with no other legal
  // move, decisions (positions where a legal move loses), legal moves at a
  // decision, the deepest trap at a decision.
  double moves, forced_share, decisions, branching, decision_trap;
  // Human difficulty: the bits of every decision, log2(legal / winning moves),
  // each weighed by 1 + its deepest trap / 3, summed, plus moves / 20.
  double human;
  // One deepest trap: the moves from the start to it, the losing move (at index
  // trap_at, -1 without any) and the longest line it stays hidden.
  int trap_at;
  char trap_line[SOLUTION_MAX + 1];
};
// The figures a level's design states beside it, as one line: "moves 12,
// solutions 2, forced 67%, decisions 3.0, branching 2.3, trap depth 5, at a
// jump none, human 7.0" (at a jump: the trap depth of losing teleport moves).
void format_level_figures(const LevelRating& rating, char* out, int size);
// Searches the whole space of a level (sound pruning only) to rate it.
bool rate_level(const Board level, LevelRating* rating, long long max_states = 4000000);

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
