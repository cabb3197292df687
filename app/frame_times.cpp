// SPDX-License-Identifier: GPL-3.0-or-later
// Frame timing: "frame screen phase work_us shown_us cpu_us drawn" per line,
// shown_us being real microseconds since the clock's first reading, taken
// right after the frame's flip, so consecutive lines give the interval between
// flips, cpu_us the processor time the game's thread spent on the frame (on a
// busy machine work_us also holds the time other programs had the processor),
// and drawn 0 for a frame found unchanged and neither drawn nor flipped, else 1.
#include "app/frame_times.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include "app/screen_state.h"
#include "gfx/frames.h"
#include "platform/clock.h"

static FILE* times_file = nullptr;
static uint64_t begun_us = 0, begun_cpu_us = 0;

static char begun_screen[32], begun_phase[64];

bool frame_times_open(const char* path) {
  clock_micros();  // the clock's first reading: the times count from here
  times_file = fopen(path, "wb");
  if (!times_file) fprintf(stderr, "Couldn't write %s\n", path);
  return times_file != nullptr;
}

void frame_times_begin() {
  if (!times_file) return;
  snprintf(begun_screen, sizeof begun_screen, "%s", current_screen[0] ? current_screen : "-");
  snprintf(begun_phase, sizeof begun_phase, "%s", current_phase[0] ? current_phase : "-");
  begun_us = clock_micros();
  begun_cpu_us = clock_cpu_micros();
}

void frame_times_end(int frame) {
  if (!times_file) return;
  uint64_t now = clock_micros(), cpu = clock_cpu_micros();
  fprintf(times_file, "%d %s %s %llu %llu %llu %d\n", frame, begun_screen, begun_phase,
          (unsigned long long)(now - begun_us), (unsigned long long)now,
          (unsigned long long)(cpu - begun_cpu_us), last_frame_skipped() ? 0 : 1);
}

void frame_times_close() {
  if (times_file) fclose(times_file);
  times_file = nullptr;
}
