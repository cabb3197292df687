// SPDX-License-Identifier: GPL-3.0-or-later
// Frame pacing: sleeps to each frame's deadline, lowers frame_rate when late.
#pragma once
#include <cstdint>

extern int32_t frame_rate;          // 20 at start, never below 15 once lowered
extern uint32_t frame_period_ms;
extern uint32_t frame_deadline;
extern uint32_t late_frames;

void set_frame_period(uint32_t period_ms);
void start_frame_clock();
void end_frame();
