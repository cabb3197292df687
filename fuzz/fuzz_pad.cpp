// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts with gamepad lines (hat, axis, button, buttonup) beside keys and
// presses, through the game's own input: the script's events into SDL's
// queue, poll_input turning the pad into keys, and the recorder writing what
// the game took. Input: a script (the hardware-button scheme when its length
// is odd, where the shoulders are F1 and F2). The recording is a script that
// replays to the same input record frame by frame, and records itself again
// byte for byte.
#include <SDL/SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "app/input.h"
#include "app/pacer.h"
#include "app/script.h"
#include "app/settings.h"
#include "fuzz/fuzz.h"
#include "platform/pad.h"

static const int kMaxFrames = 1000;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(true);  // key names and the event queue come with SDL's video
  frame_rate = 20;
  return 0;
}

// What the game reads of the input record after a frame's poll.
static std::string input_seen() {
  std::string s((const char*)input.keys, sizeof input.keys);
  const int32_t fields[] = {input.key_pressed, input.press_x, input.press_y, input.click_x,
                            input.click_y,     input.stylus_down, input.last_key,
                            input.input_delay, input.last_sym};
  s.append((const char*)fields, sizeof fields);
  return s;
}

// Runs the script loaded, recording to `recording`; the input after each frame.
static std::vector<std::string> play(const std::string& recording) {
  SDL_Event left;
  while (SDL_PollEvent(&left)) {
  }
  input = InputState();
  reset_input();
  reset_pad();
  std::vector<std::string> seen;
  if (!record_open(recording.c_str())) abort();
  int frame = 1;
  for (;; ++frame) {
    script_frame = frame;
    script_before_poll(frame);
    poll_input();
    seen.push_back(input_seen());
    if (script_finished(frame) || frame == kMaxFrames) break;
  }
  record_close(frame);
  return seen;
}

static std::string file_text(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzz_setup(true);
  std::string path = fuzz_write("s.txt", data, size);
  char err[256];
  if (!script_load(path.c_str(), err, sizeof err)) return 0;
  control_scheme = size % 2 ? 1 : 4;
  std::vector<std::string> first = play(dir + "r1.txt");
  if (!script_load((dir + "r1.txt").c_str(), err, sizeof err)) abort();  // a recording always reads
  std::vector<std::string> again = play(dir + "r2.txt");
  if (again != first) abort();
  if (file_text(dir + "r1.txt") != file_text(dir + "r2.txt")) abort();
  return 0;
}
