// SPDX-License-Identifier: GPL-3.0-or-later
// The hint's search. A dead end is answered by taking moves back with the game's own
// undo on a copy of the board and the undo stack, one at a time, until the
// position reached can be won again: an undo does not always give back the
// position before the move (an entered teleport stays used up), so the
// history alone cannot tell.
#include "game/hint.h"
#include <cstdio>
#include <cstring>
#include "app/pacer.h"
#include "app/settings.h"
#include "game/level.h"
#include "game/motion.h"
#include "game/moves.h"
#include "platform/clock.h"

long long hint_frame_budget = 5000;
uint32_t hint_frame_micros = 2000;

namespace {
const long long kSlice = 50;  // positions between looks at the clock: well under a millisecond
}  // namespace

namespace {

struct Job {
  int status = HINT_IDLE;
  PlayState asked;         // the position asked about
  Board board;             // the copy moves are taken back on
  float piece_x, piece_y;  // and the piece on it, in pixels as the game keeps it
  UndoRecord records[501];
  int records_left;
  PositionSearch search;   // on `asked` with `answer.undos` moves taken back
  HintAnswer answer;
  int serial = 0;           // raised at every question
};
Job job;

struct WarmUp {
  int level = 0;  // the level searched, 0 for none
  Board start;
  PositionSearch search;
};
WarmUp warm;

void cell_at(float x, float y, int* cx, int* cy) {
  *cx = (int)((x - (float)board_origin_x) / (float)CELL_PX);
  *cy = (int)((y - (float)board_origin_y) / (float)CELL_PX);
}

void finish_won() {
  job.answer.winnable = job.answer.undos == 0;
  int dx, dy;
  direction_step(job.search.first_move(), &dx, &dy);
  job.answer.target_x = job.asked.px + dx;
  job.answer.target_y = job.asked.py + dy;
  job.status = HINT_DONE;
}

// The search found the position lost: one more move back, or none is left.
void take_one_back() {
  if (job.records_left == 0) {
    job.answer.undos = -1;
    job.status = HINT_DONE;
    return;
  }
  take_back(job.records[--job.records_left], job.board, &job.piece_x, &job.piece_y);
  job.answer.undos++;
  PlayState earlier;
  memcpy(earlier.board, job.board, sizeof(Board));
  cell_at(job.piece_x, job.piece_y, &earlier.px, &earlier.py);
  job.search.begin(earlier, false, false);  // only whether it can be won
}

}  // namespace

void position_in_play(PlayState* s) {
  memcpy(s->board, board, sizeof(Board));
  if (move_direction != 0 && undo_count > 0) {
    // The glide's record holds the cell it left; the board changes on arrival.
    const UndoRecord& r = undo_stack[undo_count - 1];
    s->px = r.cell_x;
    s->py = r.cell_y;
    if (move_legal(s, move_direction)) apply_move(s, move_direction);
  } else {
    piece_cell(&s->px, &s->py);
  }
}

void hint_begin() {
  job.status = HINT_THINKING;
  job.answer = HintAnswer{false, 0, 0, 0};
  job.serial++;
  position_in_play(&job.asked);
  memcpy(job.board, job.asked.board, sizeof(Board));
  job.piece_x = (float)(board_origin_x + job.asked.px * CELL_PX);
  job.piece_y = (float)(board_origin_y + job.asked.py * CELL_PX);
  job.records_left = undo_count;
  memcpy(job.records, undo_stack, sizeof(UndoRecord) * (size_t)undo_count);
  job.search.begin(job.asked);
}

int hint_step(long long budget) {
  while (job.status == HINT_THINKING) {
    long long before = job.search.explored();
    int result = job.search.run(budget);
    budget -= job.search.explored() - before;
    if (result == SEARCH_RUNNING) break;
    if (result == SEARCH_WON)
      finish_won();
    else
      take_one_back();
  }
  return job.status;
}

int hint_status() { return job.status; }
const HintAnswer& hint_answer() { return job.answer; }
const PlayState& hint_asked() { return job.asked; }
int hint_serial() { return job.serial; }

bool same_position(const PlayState& a, const PlayState& b) {
  return a.px == b.px && a.py == b.py && memcmp(a.board, b.board, sizeof(Board)) == 0;
}
void hint_cancel() { job.status = HINT_IDLE; }

void hint_reset() {
  hint_cancel();
  warm.level = 0;
  forget_searched_positions();
}

void hint_text(char out[64]) {
  out[0] = 0;
  if (job.status == HINT_THINKING) {
    snprintf(out, 64, "Thinking...");
  } else if (job.status == HINT_DONE && !job.answer.winnable) {
    if (job.answer.undos < 0)
      snprintf(out, 64, "Dead end: Restart");
    else
      snprintf(out, 64, "Dead end: undo %d move%s", job.answer.undos,
               job.answer.undos == 1 ? "" : "s");
  }
}

bool hint_warm_up(long long budget) {
  if (current_level < 1 || current_level > 30) return true;
  Board start;
  level_board(current_level, start);
  if (warm.level != current_level || memcmp(warm.start, start, sizeof(Board)) != 0) {
    warm.level = current_level;
    memcpy(warm.start, start, sizeof(Board));
    PlayState s;
    start_play(warm.start, &s);
    warm.search.begin(s, true);
  }
  return warm.search.run(budget) != SEARCH_RUNNING;
}

void hint_work_for_frame() {
  // The frame's share: the budget of positions, and no more processor time
  // than hint_frame_micros however dense the board. The processor's clock is
  // read, not the game's, which in a scripted run stands still within a frame;
  // a search cut short answers the same a frame later.
  uint64_t until = clock_cpu_micros() + hint_frame_micros;
  for (long long left = hint_frame_budget; left > 0; left -= kSlice) {
    long long slice = left < kSlice ? left : kSlice;
    if (job.status == HINT_THINKING) {
      if (hint_step(slice) != HINT_THINKING) break;
    } else if (hint_warm_up(slice)) {
      break;
    }
    if (clock_cpu_micros() >= until) break;
  }
}
