// SPDX-License-Identifier: GPL-3.0-or-later
// The level file played on the game screen itself, with the generated media
// of the plain build (QUINDLE_FUZZ_MEDIA, else build/media/ from the checkout):
// the level opening with its transitions and the solve that runs meanwhile,
// the board drawn every frame, moves, undo, redo, restart and the hint.
// Input: the level file (its first 3000 bytes), then one byte for the level
// (its number mod 30; fades on when its top bit is set), then one byte a
// step: a key (step mod 10: right, left, down, up, u, y, h, r, Return, none)
// down for a frame and up the next, then (step / 10) mod 12 frames more.
// Whatever the cells, the piece stays on the board, the 11th row and column
// stay empty, and a hint's cell is a legal move from the position in play.
#include <SDL/SDL.h>
#include <cstdlib>
#include <cstring>
#include "app/input.h"
#include "app/main/app.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/script.h"
#include "app/settings.h"
#include "fuzz/fuzz.h"
#include "game/hint.h"
#include "game/level.h"
#include "game/motion.h"
#include "game/moves.h"
#include "game/records.h"
#include "game/solver.h"
#include "gfx/video.h"
#include "platform/clock.h"
#include "res/archive.h"

static const int kMaxFrames = 600;
static const int kStepKeys[10] = {SDLK_RIGHT, SDLK_LEFT, SDLK_DOWN, SDLK_UP, 'u',
                                  'y',        'h',       'r',       SDLK_RETURN, 0};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = fuzz_setup(false);
  const char* media = getenv("QUINDLE_FUZZ_MEDIA");
  snprintf(media_folder, sizeof media_folder, "%s/", media ? media : "build/media");
  read_config();
  open_video("Quindle", config_width, config_height, 0);
  place_board();
  clock_use_virtual(true);
  srand(1);
  // The searches' share of a frame cut to half a millisecond: the same search,
  // spread over more frames, and more inputs tried in the fuzzer's time.
  hint_frame_micros = 500;
  load_media();
  if (!cells_sprite.surface || !piece_sprite.surface) {
    fprintf(stderr, "fuzz_board: no media in %s (set QUINDLE_FUZZ_MEDIA)\n", media_folder);
    abort();
  }
  // The level file, and the progress and records a won level saves, are the harness's.
  snprintf(media_folder, sizeof media_folder, "%s", dir.c_str());
  return 0;
}

static void frame() {
  ++script_frame;
  poll_input();
  run_screen_handler();
}

// `undone`: u or y went down in this frame.
static void expect_sound_state(bool undone) {
  fuzz_expect_on_board();
  if (undo_count < 0 || undo_count > 500 || redo_count < 0) abort();
  // The hint's answer stands for the position in play until a move, undo or
  // redo; undo and redo come after the hint in a frame, so the frame of one
  // is left out.
  if (hint_status() != HINT_DONE || undone) return;
  const HintAnswer& a = hint_answer();
  if (!a.winnable) {
    if (a.undos < -1 || a.undos > undo_count) abort();
    return;
  }
  PlayState now;
  position_in_play(&now);
  if (a.target_x == now.px && a.target_y == now.py) return;  // already won
  for (int d = DIR_RIGHT; d <= DIR_UP; ++d) {
    int dx, dy;
    direction_step(d, &dx, &dy);
    if (now.px + dx == a.target_x && now.py + dy == a.target_y && move_legal(&now, d)) return;
  }
  abort();  // a hint that points where no legal move goes
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t level_bytes = fuzz_read_levels(data, size);
  const uint8_t* steps = data + level_bytes;
  size_t n = size - level_bytes;

  memset(records, 0, sizeof records);
  hint_reset();
  input = InputState();
  frame_rate = 20;
  current_level = n ? steps[0] % 30 + 1 : 1;
  fades_off = n && (steps[0] & 0x80) ? 0 : 1;
  start_level();
  int frames = 0;
  for (size_t i = 1; i < n && frames < kMaxFrames && screen_is("gra"); ++i) {
    int key = kStepKeys[steps[i] % 10];
    int more = 1 + (steps[i] / 10) % 12;
    for (int f = 0; f <= more && frames < kMaxFrames && screen_is("gra"); ++f, ++frames) {
      if (key && f < 2) push_key_event(f == 0 ? SDL_KEYDOWN : SDL_KEYUP, key);
      frame();
      if (screen_is("gra")) expect_sound_state(f == 0 && (key == 'u' || key == 'y'));
    }
  }
  SDL_Event left;
  while (SDL_PollEvent(&left)) {
  }
  return 0;
}
