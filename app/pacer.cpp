// SPDX-License-Identifier: GPL-3.0-or-later
// Frame pacing: sleep to each frame's deadline; after half a second of late
// frames in a row, trade frame rate for time per frame (down to 15).
#include "app/pacer.h"
#include <cstdio>
#include "platform/clock.h"

int32_t frame_rate = 20;
uint32_t frame_period_ms = 50;
uint32_t frame_deadline = 0;
uint32_t late_frames = 0;

void set_frame_period(uint32_t period_ms) {
  frame_period_ms = period_ms;
  frame_rate = (int32_t)(1000.0f / (float)period_ms);
  late_frames = 0;
}

void start_frame_clock() { frame_deadline = clock_ticks() + frame_period_ms; }

void end_frame() {
  uint32_t now = clock_ticks();
  if (frame_deadline > now) {
    late_frames = 0;
    uint32_t remaining = frame_deadline - now;
    uint32_t wait;
    if (remaining > frame_period_ms) {
      // The deadline lies too far ahead (the clock went back): re-base it.
      frame_deadline = now + frame_period_ms;
      wait = frame_period_ms;
    } else {
      frame_deadline += frame_period_ms;
      wait = remaining;
    }
    clock_delay(wait);
    return;
  }
  // Late: no catching up, the schedule restarts from now.
  frame_deadline = now + frame_period_ms;
  ++late_frames;
  if (late_frames <= (uint32_t)(frame_rate / 2)) return;
  int32_t rate = frame_rate - 10;
  if (rate < 15) rate = 15;
  set_frame_period((uint32_t)(1000.0f / (float)rate));
  // On purpose: the rate it lowered from, bare, as the hand-held printed it.
  fprintf(stderr, "%d\n", frame_rate);
}
