// SPDX-License-Identifier: GPL-3.0-or-later
// The hint: the marked cell and the dead-end messages on positions with known
// answers, undos counted as the game undoes (an entered teleport stays used
// up), a search spread over frames, the game's state left as it was, answers
// checked against plain exhaustive play on positions of the shipped levels, and
// a whole game played with h pressed before every move.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>
#include "game/hint.h"
#include "platform/clock.h"
#include "tests/support/game_harness.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"
#include "tools/common/level_design.h"
#include "tools/common/random_play.h"

using namespace harness;

namespace {

// From the 2 at (1,1) up wins and right loses.
const char* kSideStep[10] = {".1........", "S21G......", "..........", "..........",
                             "..........", "..........", "..........", "..........",
                             "..........", ".........."};

// The teleport at (2,0) must be kept for last: entering it first leaves (1,1)
// and (2,1) behind for good. Its partner can be reached only through it, so
// taking the jump back leaves the board without a way there.
const char* kEarlyJump[10] = {".Sa.......", ".11.......", "..........", "..........",
                              "..........", "..........", "..........", "..........",
                              ".......1A.", ".......1G."};

void glide_to_rest() {
  while (move_direction != 0) {
    switch (move_direction) {
      case DIR_RIGHT: glide_right(); break;
      case DIR_LEFT: glide_left(); break;
      case DIR_DOWN: glide_down(); break;
      case DIR_UP: glide_up(); break;
    }
  }
}

// Lays out `rows` with the piece on its start and plays `moves` ("RUL...")
// with the game's own move rules and glides.
void lay_out_and_play(const char* rows[10], const char* moves) {
  clean_game();
  set_board(rows);
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++)
      if (board[x][y] == CELL_START) put_piece(x, y);
  for (const char* m = moves; *m; m++) {
    int cx, cy, dx, dy, d = letter_direction(*m);
    piece_cell(&cx, &cy);
    direction_step(d, &dx, &dy);
    ASSERT_TRUE(can_move(cx + dx, cy + dy, d, 1)) << "move " << *m;
    start_move(d);
    glide_to_rest();
  }
}

std::string answer_text() {
  char text[64];
  hint_text(text);
  return text;
}

void answer_now() {
  hint_reset();
  hint_begin();
  while (hint_step(1000000) == HINT_THINKING) {
  }
}

// A teleport without its partner: entering it empties it and the piece stays.
// Right wins in four moves (R D L D), down in three (D R U, ending on the
// emptied teleport with only the goal left), so down is the shortest win's move.
const char* kLoneTeleport[10] = {".Sa.......", ".11.......", ".G........", "..........",
                                 "..........", "..........", "..........", "..........",
                                 "..........", ".........."};

struct KnownCase {
  const char* name;
  const char** rows;
  const char* moves;
  bool winnable;
  int target_x, target_y;  // winnable
  int undos;               // not winnable
  const char* text;
};

const KnownCase kKnown[] = {
    {"WinnableMarksTheOnlyWinningMove", kSideStep, "R", true, 1, 0, 0, ""},
    {"OneUndo", kSideStep, "RR", false, 0, 0, 1, "Dead end: undo 1 move"},
    {"TwoUndos", kSideStep, "RRL", false, 0, 0, 2, "Dead end: undo 2 moves"},
    {"TeleportKeptForLastIsWinnable", kEarlyJump, "D", true, 2, 1, 0, ""},
    // Before the jump the level was winnable; after taking it back it is not.
    {"JumpTakenBackStaysUsedUpSoOnlyRestart", kEarlyJump, "R", false, 0, 0, -1,
     "Dead end: Restart"},
    {"RestartAfterTwoRecords", kEarlyJump, "RL", false, 0, 0, -1, "Dead end: Restart"},
    {"LoneTeleportMarksTheShorterOfTwoWins", kLoneTeleport, "", true, 1, 1, 0, ""},
};

class HintKnown : public ::testing::TestWithParam<KnownCase> {
 protected:
  void SetUp() override { open_display(240, 320); }
};

TEST_P(HintKnown, AnswersAsWorkedOut) {
  const KnownCase& c = GetParam();
  lay_out_and_play(c.rows, c.moves);
  answer_now();
  ASSERT_EQ(hint_status(), HINT_DONE);
  const HintAnswer& a = hint_answer();
  EXPECT_EQ(a.winnable, c.winnable);
  if (c.winnable) {
    EXPECT_EQ(a.target_x, c.target_x);
    EXPECT_EQ(a.target_y, c.target_y);
  } else {
    EXPECT_EQ(a.undos, c.undos);
  }
  EXPECT_EQ(answer_text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Positions, HintKnown, ::testing::ValuesIn(kKnown),
                         [](const ::testing::TestParamInfo<KnownCase>& i) {
                           return std::string(i.param.name);
                         });

// The undo count is the game's: after the game takes the jump back itself the
// hint finds the position lost, which the history alone would call the start.
TEST(Hint, TheGamesOwnUndoOfAJumpLeavesALostPosition) {
  open_display(240, 320);
  lay_out_and_play(kEarlyJump, "R");
  undo_move();
  answer_now();
  EXPECT_FALSE(hint_answer().winnable);
  EXPECT_EQ(hint_answer().undos, -1);
  lay_out_and_play(kEarlyJump, "");
  answer_now();
  EXPECT_TRUE(hint_answer().winnable) << "the level itself is winnable";
}

TEST(Hint, DuringAGlideAnswersForTheCellItLandsOn) {
  open_display(240, 320);
  lay_out_and_play(kSideStep, "");
  ASSERT_TRUE(can_move(1, 1, DIR_RIGHT, 1));
  start_move(DIR_RIGHT);
  ASSERT_NE(move_direction, 0);
  answer_now();
  EXPECT_TRUE(hint_answer().winnable);
  EXPECT_EQ(hint_answer().target_x, 1);  // up from (1,1), where the glide ends
  EXPECT_EQ(hint_answer().target_y, 0);
}

struct GameState {
  Board board;
  float piece_x, piece_y, piece_frame;
  int undo_count, move_direction, move_ticks_left, stuck, level_complete, cells_left;
  std::vector<UndoRecord> undo;
};

GameState game_state() {
  GameState g;
  memcpy(g.board, board, sizeof board);
  g.piece_x = piece_sprite.x;
  g.piece_y = piece_sprite.y;
  g.piece_frame = piece_frame;
  g.undo_count = undo_count;
  g.move_direction = move_direction;
  g.move_ticks_left = move_ticks_left;
  g.stuck = stuck;
  g.level_complete = level_complete;
  g.cells_left = cells_left;
  g.undo.assign(undo_stack, undo_stack + undo_count);
  return g;
}

void expect_same(const GameState& a, const GameState& b) {
  EXPECT_EQ(memcmp(a.board, b.board, sizeof a.board), 0);
  EXPECT_EQ(a.piece_x, b.piece_x);
  EXPECT_EQ(a.piece_y, b.piece_y);
  EXPECT_EQ(a.piece_frame, b.piece_frame);
  EXPECT_EQ(a.undo_count, b.undo_count);
  EXPECT_EQ(a.move_direction, b.move_direction);
  EXPECT_EQ(a.move_ticks_left, b.move_ticks_left);
  EXPECT_EQ(a.stuck, b.stuck);
  EXPECT_EQ(a.level_complete, b.level_complete);
  EXPECT_EQ(a.cells_left, b.cells_left);
  ASSERT_EQ(a.undo.size(), b.undo.size());
  for (size_t i = 0; i < a.undo.size(); i++)
    EXPECT_EQ(memcmp(&a.undo[i], &b.undo[i], sizeof(UndoRecord)), 0) << "record " << i;
}

TEST(Hint, LeavesTheGameAsItWas) {
  open_display(240, 320);
  struct {
    const char** rows;
    const char* moves;
  } const cases[] = {{kSideStep, "RRL"}, {kEarlyJump, "RL"}, {kEarlyJump, "D"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moves);
    lay_out_and_play(c.rows, c.moves);
    count_cells();
    GameState before = game_state();
    answer_now();
    expect_same(before, game_state());
  }
}

// The play screen at scale 1 on a 240 x 320 display, the board at (0, 0).
void enter_play(const char* rows[10], const char* moves) {
  open_display(240, 320);
  lay_out_and_play(rows, moves);
  set_screen("gra");
  set_phase("faza6");
  hint_reset();
}

Uint32 pixel_at(int x, int y) {
  SDL_LockSurface(screen);
  Uint8* p = (Uint8*)screen->pixels + y * screen->pitch + x * screen->format->BytesPerPixel;
  Uint32 v = screen->format->BytesPerPixel == 2 ? *(Uint16*)p : *(Uint32*)p;
  SDL_UnlockSurface(screen);
  return v;
}

Uint32 rgb(int r, int g, int b) { return SDL_MapRGB(screen->format, (Uint8)r, (Uint8)g, (Uint8)b); }

TEST(HintInPlay, HMarksTheTargetCellOverTheBoardUntilPlayGoesOn) {
  enter_play(kSideStep, "R");
  GameState before = game_state();
  key_press('h');
  frame();
  ASSERT_EQ(hint_status(), HINT_DONE);
  // The ring of cell (1,0): a dark edge one pixel wide, then the bright band.
  EXPECT_EQ(pixel_at(24, 10), rgb(20, 16, 40));
  EXPECT_EQ(pixel_at(25, 10), rgb(255, 200, 40));
  EXPECT_EQ(pixel_at(26, 10), rgb(255, 200, 40));
  EXPECT_NE(pixel_at(12, 34), rgb(255, 200, 40)) << "the piece's cell is not marked";
  key_release('h');
  frames(10 * frame_rate);
  EXPECT_EQ(hint_status(), HINT_DONE) << "the mark stays while the player thinks";
  EXPECT_EQ(pixel_at(24, 10), rgb(20, 16, 40));
  expect_same(before, game_state());
}

// What ends a shown answer, the mark's and the dead end's: the next move, an
// undo, a redo, a restart, the end of play. Nothing else does.
struct GoingOn {
  const char* what;
  const char* moves;  // played before; an undo when it ends in 'u'
  void (*act)();
};

void press(int sym) {
  key_press(sym);
  frame();
  key_release(sym);
  frame();
}

TEST(HintInPlay, TheAnswerStaysUntilPlayGoesOn) {
  const GoingOn cases[] = {
      {"a move", "R", [] { press(SDLK_UP); }},
      {"an undo", "RRL", [] { press(SDLK_u); }},
      {"a redo", "RRLu", [] { press(SDLK_y); }},
      {"a restart", "RRL", [] {
         press(SDLK_r);
         press(SDLK_RETURN);
       }},
      {"the end of play", "R", [] {
         press(SDLK_q);
         press(SDLK_RETURN);
         start_level();  // back by Continue
       }},
  };
  for (const GoingOn& c : cases) {
    SCOPED_TRACE(c.what);
    std::string moves = c.moves;
    bool undo_first = !moves.empty() && moves.back() == 'u';
    if (undo_first) moves.pop_back();
    TempFolder folder;
    enter_play(kSideStep, moves.c_str());
    set_level(1, kSideStep);
    current_level = 1;
    fades_off = 1;
    if (undo_first) {
      press(SDLK_u);
      ASSERT_EQ(redo_count, 1);
    }
    press(SDLK_h);
    ASSERT_EQ(hint_status(), HINT_DONE);
    frames(5 * frame_rate);
    ASSERT_EQ(hint_status(), HINT_DONE);
    c.act();
    frame();
    EXPECT_EQ(hint_status(), HINT_IDLE);
  }
}

TEST(HintInPlay, ADeadEndIsSaidOnABandAcrossTheBoard) {
  enter_play(kSideStep, "RRL");
  key_press('h');
  frame();
  EXPECT_EQ(answer_text(), "Dead end: undo 2 moves");
  // The piece is in the top half: the band lies across the bottom half's middle.
  EXPECT_EQ(pixel_at(2, 15 * 24 / 2), rgb(20, 16, 40));
  EXPECT_NE(pixel_at(2, 5 * 24 / 2), rgb(20, 16, 40));
}

TEST(HintInPlay, MovingOnTakesTheMarkAway) {
  enter_play(kSideStep, "R");
  key_press('h');
  frame();
  ASSERT_EQ(hint_status(), HINT_DONE);
  key_release('h');
  frame();
  key_press(SDLK_UP);
  frames(3);
  EXPECT_EQ(hint_status(), HINT_IDLE);
}

TEST(HintInPlay, ALongSearchSaysThinkingAndFinishesOverTheNextFrames) {
  enter_play(kSideStep, "RRL");
  long long saved = hint_frame_budget;
  hint_frame_budget = 1;
  key_press('h');
  frame();
  EXPECT_EQ(hint_status(), HINT_THINKING);
  EXPECT_EQ(answer_text(), "Thinking...");
  key_release('h');
  int frames_run = 0;
  while (hint_status() == HINT_THINKING && frames_run < 200) {
    frame();
    frames_run++;
  }
  hint_frame_budget = saved;
  EXPECT_EQ(hint_status(), HINT_DONE);
  EXPECT_EQ(answer_text(), "Dead end: undo 2 moves");
}

// Forty-two cells of 1 to be cleared in one path: the first win takes a search
// of some fifty thousand positions, far more than a frame's processor time.
const char* kDenseField[10] = {"S111111...", "111111G...", "1111111...", "1111111...",
                               "1111111...", "1111111...", "..........", "..........",
                               "..........", ".........."};

// A scripted run's clock stands still within a frame, so only the processor's
// clock can end a frame's share of a long search: the search then goes on over
// the next frames and comes to the answer it gives in one go.
TEST(HintInPlay, ADenseBoardsSearchYieldsEachFrameAndAnswersAsInOneGo) {
  lay_out_and_play(kDenseField, "");
  answer_now();
  ASSERT_EQ(hint_status(), HINT_DONE);
  const HintAnswer whole = hint_answer();
  ASSERT_TRUE(whole.winnable);

  long long saved = hint_frame_budget;
  hint_frame_budget = 100000000;  // positions do not end a frame here
  clock_use_virtual(true);
  hint_reset();
  hint_begin();
  hint_work_for_frame();
  EXPECT_EQ(hint_status(), HINT_THINKING) << "the first frame gave way";
  int frames_run = 1;
  while (hint_status() == HINT_THINKING && frames_run < 1000000) {
    hint_work_for_frame();
    frames_run++;
  }
  clock_use_virtual(false);
  hint_frame_budget = saved;
  ASSERT_EQ(hint_status(), HINT_DONE);
  EXPECT_GT(frames_run, 2);
  EXPECT_TRUE(hint_answer().winnable);
  EXPECT_EQ(hint_answer().target_x, whole.target_x);
  EXPECT_EQ(hint_answer().target_y, whole.target_y);
}

// ---- the answers against plain exhaustive play -------------------------------

// Whether a position can be cleared, by trying every move (no pruning, no
// remembered answers); -1 once it has met more than `limit` positions.
class Exhaustive {
 public:
  explicit Exhaustive(size_t limit) : limit_(limit) {}
  int winnable(const PlayState& s) {
    if (play_complete(&s)) return 1;
    std::string key = key_of(s);
    auto it = memo_.find(key);
    if (it != memo_.end()) return it->second;
    if (memo_.size() >= limit_) return -1;
    int result = 0;
    for (int d = DIR_RIGHT; d <= DIR_UP && result != 1; d++) {
      if (!move_legal(&s, d)) continue;
      PlayState next = s;
      apply_move(&next, d);
      int r = winnable(next);
      if (r < 0) return -1;
      if (r == 1) result = 1;
    }
    memo_[key] = result;
    return result;
  }

 private:
  static std::string key_of(const PlayState& s) {
    std::string k(102, 0);
    for (int x = 0; x < 10; x++)
      for (int y = 0; y < 10; y++) k[x * 10 + y] = (char)s.board[x][y];
    k[100] = (char)s.px;
    k[101] = (char)s.py;
    return k;
  }
  size_t limit_;
  std::unordered_map<std::string, int> memo_;
};

TEST(HintSearch, AgreesWithExhaustivePlayOnPositionsOfTheShippedLevels) {
  Board levels[30];
  char err[200] = "";
  ASSERT_TRUE(read_level_file(QUINDLE_BUILD_DIR "/media/level.txt", levels, err, sizeof err))
      << err;
  clean_game();
  int checked_winnable = 0, checked_lost = 0, checked_undos = 0;
  for (int n = 0; n < 30; n++) {
    SCOPED_TRACE("level " + std::to_string(n + 1));
    std::vector<PlayedPosition> played;
    for (uint32_t seed = 1; seed <= 3; seed++) random_playout(levels[n], seed * 77 + n, &played);
    Exhaustive oracle(50000);  // positions never repeat across levels: one memo a level
    for (size_t i = 0; i < played.size(); i += 2) {
      const PlayedPosition& p = played[i];
      if (play_complete(&p.s)) continue;
      int truth = oracle.winnable(p.s);
      if (truth < 0) continue;  // too large to check by plain play
      load_position(p);
      answer_now();
      const HintAnswer& a = hint_answer();
      ASSERT_EQ(a.winnable, truth == 1) << "position " << i;
      if (a.winnable) {
        checked_winnable++;
        int dx = a.target_x - p.s.px, dy = a.target_y - p.s.py, d = 0;
        for (int k = DIR_RIGHT; k <= DIR_UP; k++) {
          int kx, ky;
          direction_step(k, &kx, &ky);
          if (kx == dx && ky == dy) d = k;
        }
        ASSERT_NE(d, 0) << "the marked cell is next to the piece";
        ASSERT_TRUE(move_legal(&p.s, d));
        PlayState next = p.s;
        apply_move(&next, d);
        EXPECT_EQ(oracle.winnable(next), 1) << "the marked move keeps the level winnable";
        continue;
      }
      checked_lost++;
      // Each undo short of the answer leaves a lost position, the answer's a winnable one.
      Board b;
      memcpy(b, p.s.board, sizeof b);
      float x = piece_sprite.x, y = piece_sprite.y;
      int taken = 0, last = a.undos < 0 ? (int)p.undo.size() : a.undos;
      bool too_large = false;
      for (; taken < last; taken++) {
        take_back(p.undo[p.undo.size() - 1 - taken], b, &x, &y);
        PlayState earlier;
        memcpy(earlier.board, b, sizeof b);
        earlier.px = (int)x / CELL_PX;
        earlier.py = (int)y / CELL_PX;
        int w = oracle.winnable(earlier);
        if (w < 0) {
          too_large = true;
          break;
        }
        ASSERT_EQ(w, (a.undos >= 0 && taken + 1 == a.undos) ? 1 : 0)
            << "position " << i << " after " << taken + 1 << " undos";
      }
      if (!too_large && a.undos > 0) checked_undos++;
    }
  }
  EXPECT_GT(checked_winnable, 20);
  EXPECT_GT(checked_lost, 20);
  EXPECT_GT(checked_undos, 5);
}

// ---- a whole game with hints -------------------------------------------------

const int kFirstMoveAfterStart = 170;  // banner, its stand and two transitions, a margin
const int kMoveSpacing = 10;           // a glide takes 8 frames at 20 per second
const int kGlideFrames = 8;

// Every level played with its solution; with `hints`, h goes down and up in
// the two frames of rest before every move.
std::string whole_game_script(const std::vector<std::string>& moves, bool hints, int* last) {
  Script script;
  int start = 60;
  script.tap_key(start, "return");  // "New game": level 1 at once
  for (const std::string& level : moves) {
    int frame = start + kFirstMoveAfterStart;
    for (char m : level) {
      if (hints) script.tap_key(frame - 2, "h");
      script.tap_key(frame, arrow_key_name(letter_direction(m)));
      frame += kMoveSpacing;
    }
    start = frame - kMoveSpacing + kGlideFrames - 1;
  }
  *last = start + 10;
  script.end(*last);
  return script.text();
}

TEST(HintProgram, PressingHBeforeEveryMoveLeavesTheWholeGameAsItWas) {
  TempMedia media;
  media.remove("cont.tll");
  media.write("opt.tll", "5 8 0 0 1");
  Board levels[30];
  char err[200] = "";
  ASSERT_TRUE(read_level_file(media.path("level.txt").c_str(), levels, err, sizeof err)) << err;
  std::vector<std::string> moves;
  for (int n = 0; n < 30; n++) {
    SolveResult result;
    ASSERT_TRUE(solve_level(levels[n], &result)) << "level " << n + 1;
    moves.push_back(result.moves);
  }
  int last_plain = 0, last_hinted = 0;
  ProgramRun plain = run_program(media, whole_game_script(moves, false, &last_plain), {}, 600);
  std::string cont_plain = media.read("cont.tll");
  media.remove("cont.tll");
  ProgramRun hinted = run_program(media, whole_game_script(moves, true, &last_hinted), {}, 600);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(hinted.status, 0) << hinted.err;
  ASSERT_EQ(last_plain, last_hinted);
  EXPECT_EQ(plain.trace_text, hinted.trace_text);
  EXPECT_EQ(media.read("cont.tll"), cont_plain);
  EXPECT_EQ(media.read("cont.tll"), "30");
  EXPECT_EQ(hinted.trace.back().screen, "koniecgry") << "the thirty levels were completed";
}

// What the hint draws in a real run: after h, the frame differs from the one
// without it exactly in the ring of one cell next to the piece.
TEST(HintProgram, TheMarkIsARingAroundACellNextToThePiece) {
  TempMedia media;
  media.remove("cont.tll");
  media.write("opt.tll", "5 8 0 1 1");
  const int play = 120;  // fades off: the level is in play long before this
  std::vector<TraceLine> piece_trace;
  for (bool hint : {false, true}) {
    Script script;
    script.tap_key(30, "return");
    script.tap_key(60, "right");  // ends the banner
    if (hint) script.tap_key(play, "h");
    script.line(play, std::string("shot ") + (hint ? "hint.bmp" : "plain.bmp"));
    script.end(play + 1);
    ProgramRun run = run_program(media, script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    piece_trace = run.trace;
  }
  const TraceLine* at = at_frame(piece_trace, play);
  ASSERT_NE(at, nullptr);
  ASSERT_EQ(at->phase, "faza6");
  SDL_Surface* a = SDL_LoadBMP((media.root() + "/plain.bmp").c_str());
  SDL_Surface* b = SDL_LoadBMP((media.root() + "/hint.bmp").c_str());
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->w, b->w);
  ASSERT_EQ(a->h, b->h);
  int left = a->w, top = a->h, right = -1, bottom = -1;
  SDL_LockSurface(a);
  SDL_LockSurface(b);
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++) {
      Uint8* pa = (Uint8*)a->pixels + y * a->pitch + x * a->format->BytesPerPixel;
      Uint8* pb = (Uint8*)b->pixels + y * b->pitch + x * b->format->BytesPerPixel;
      if (memcmp(pa, pb, a->format->BytesPerPixel) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  SDL_UnlockSurface(a);
  SDL_UnlockSurface(b);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  ASSERT_GE(right, 0) << "the hint drew nothing";
  // config.tll of the build's media: scale 2, board at (0, 0), cells 48 pixels.
  const int cell = 48;
  EXPECT_EQ(right - left + 1, cell);
  EXPECT_EQ(bottom - top + 1, cell);
  EXPECT_EQ(left % cell, 0);
  EXPECT_EQ(top % cell, 0);
  int dx = left / cell - at->piece_x / cell, dy = top / cell - at->piece_y / cell;
  EXPECT_EQ(abs(dx) + abs(dy), 1) << "the marked cell is next to the piece";
}

}  // namespace
