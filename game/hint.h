// SPDX-License-Identifier: GPL-3.0-or-later
// The hint's search (the h key and the drawing: hint_overlay.h): asks the solver about the position in play and marks the
// cell the next move of a shortest win goes to, or says how many undos lead
// back to a winnable position. It reads the game's state and never changes it.
#pragma once
#include "game/solver.h"

enum { HINT_IDLE, HINT_THINKING, HINT_DONE };

struct HintAnswer {
  bool winnable;
  int target_x, target_y;  // winnable: the cell the next move goes to
  int undos;               // not winnable: moves to take back; -1 when only a restart helps
};

// Positions a hint explores in one frame, and the processor time it may take
// there (bench/hint_bench.cpp measures both). A longer search goes on over the
// next frames.
extern long long hint_frame_budget;
extern uint32_t hint_frame_micros;

// The position in play as the solver sees it; during a glide, the one it lands in.
void position_in_play(PlayState* s);

void hint_begin();                   // asks about the position in play
int hint_step(long long budget);     // goes on with the search; HINT_THINKING or HINT_DONE
int hint_status();
const HintAnswer& hint_answer();
const PlayState& hint_asked();  // the position of the last question
int hint_serial();              // goes up by one at every hint_begin
bool same_position(const PlayState& a, const PlayState& b);
// The line the game shows for a finished answer ("" for a winnable one) or
// while thinking.
void hint_text(char out[64]);
void hint_cancel();
// Forgets everything: the running hint, the warm-up, what the searches learnt.
void hint_reset();

// While a level opens (and in play frames with no hint running) the level is
// solved from its start a budget at a time, so the positions a player meets
// are mostly known when h is pressed. True once that is done for the level.
bool hint_warm_up(long long budget);

// A frame's share of the searching: the running hint, else the warm-up.
// hint_frame_budget positions at most, and hint_frame_micros of processor time.
void hint_work_for_frame();
