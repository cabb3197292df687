// SPDX-License-Identifier: GPL-3.0-or-later
// Frame timing on the real clock, for the whole-program benchmark: one line a
// frame with the screen and phase it started in, the microseconds its work took
// (input, handler, drawing, flip), when it was shown, and the processor time
// it took.
#pragma once

bool frame_times_open(const char* path);
void frame_times_begin();            // at the top of a frame
void frame_times_end(int frame);     // right after the handler, before pacing
void frame_times_close();
