// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen "gra": the level's opening transitions, play, and the questions.
#include "screens/game_screen.h"
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/hint.h"
#include "game/ingame_layout.h"
#include "game/level.h"
#include "game/motion.h"
#include "game/moves.h"
#include "game/pack.h"
#include "game/records.h"
#include "gfx/fade.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/editor.h"
#include "screens/hint_overlay.h"
#include "screens/ingame_menu.h"
#include "screens/screens.h"

// Runs a level as a chain of named phases, one call of game_screen a frame. The banner phases lead
// to a zoom of the background, then a fade of the board, and each of these transitions waits for
// fade.finished before the next phase starts. In faza6 play_frame reads a move or glides the
// piece, draws the scene and then looks at level_complete and stuck. The two question phases
// suspend play: the clock and the piece stand still until are_you_sure leaves them.
int banner_frames;

void draw_board() {
  for (int x = 0; x < 10; x++)
    for (int y = 0; y < 10; y++) {
      // Empty cells and codes the game does not know are not drawn.
      if (!is_cell(board[x][y])) continue;
      cells_sprite.x = (float)(board_origin_x + x * CELL_PX);
      cells_sprite.y = (float)(board_origin_y + y * CELL_PX);
      // Cell codes start at 1 and sprite frames at 0, so code 1 draws frame 0.
      cells_sprite.ChooseBlit(board[x][y] - 1);
    }
}

void draw_piece() { piece_sprite.ChooseBlit((int)piece_frame); }

// The game background zooms in over the banner.
static void start_background_transition() {
  play_sfx(SFX_LEVEL_N, 2);
  prepare_layers([] { game_background.Blit(); });
  start_zoom_in(frame_rate, SLIDE_FROM_BELOW, 110 * ui_scale, 10 * ui_scale, 0.0, 0.0);
  reset_input();
}

// The board fades in over the background.
static void start_board_transition() {
  prepare_layers([] {
    game_background.Blit();
    draw_board();
  });
  start_cross_fade(frame_rate);
  reset_input();
}

static void glide_once() {
  switch (move_direction) {
    case DIR_RIGHT: glide_right(); break;
    case DIR_LEFT: glide_left(); break;
    case DIR_DOWN: glide_down(); break;
    case DIR_UP: glide_up(); break;
  }
}

// Called only while no move is under way. The key is found first but used last, so with control
// scheme 1 a tap on an on-screen key wins over a held key.
static void take_move_input() {
  int cx, cy;
  piece_cell(&cx, &cy);
  int key_move = 0;
  for (const ScreenPadKey& p : screen_pad_keys) {
    // Indexed by direction: 1 reads the right key, 2 left, 3 down, 4 up. Entry 0 is a filler,
    // since direction 0 means no move.
    static const int keys[5] = {0, KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP};
    // The move is tested within the search, so a held key that is blocked does not hide another
    // held key whose move is possible.
    if (key_down(keys[p.direction]) && can_move(cx + p.dx, cy + p.dy, p.direction, 1)) {
      key_move = p.direction;
      break;
    }
  }
  if (control_scheme == 1) {
    // The pad rectangles are stored unscaled: at scale 2 a left of 10 begins at pixel 20.
    const int s = ui_scale;
    for (const ScreenPadKey& p : screen_pad_keys)
      if (point_in_rect(input.click_x, input.click_y, p.left * s, p.top * s, PAD_KEY_W * s,
                        PAD_KEY_H * s) &&
          can_move(cx + p.dx, cy + p.dy, p.direction, 1)) {
        start_move(p.direction);
        return;
      }
  }
  if (key_move) start_move(key_move);
}

static void play_frame() {
  input.input_delay = 0;   // held keys and a held stylus act in every frame
  // Only play frames add time; at 25 frames a second each adds 40 ms.
  tally.millis += 1000 / frame_rate;
  if (move_direction == 0)
    take_move_input();
  else
    glide_once();

  game_background.Blit();
  draw_board();
  run_bursts();
  draw_piece();
  age_bursts();
  hint_frame();   // over the board, under the buttons
  ingame_menu();

  if (level_complete == 1) {
    // A test from the editor leaves before progress, options or a win are written.
    if (editor_test_playing()) return enter_editor();
    // Kept because current_level moves on before the win is noted: after level 7 the progress is
    // saved with 8, and note_win gets 7.
    int won = current_level;
    if (current_level >= level_count) {
      note_win(won);
      enter_koniecgry();
      stuck = 0;
      return;
    }
    current_level++;
    save_progress();
    save_options(true);
    note_win(won);  // after the level reached: that save comes first
    start_level();
  }
  if (stuck == 1) enter_bad();
}

// With fades off, faza1 and faza3 are replaced before the main chain runs, so the new phase acts
// in the same call and the zoom and board fade are skipped. Hint work is done here only outside
// faza6, because hint_frame does it during play.
void game_screen() {
  fade.maluj();
  if (fades_off == 1) {
    if (phase_is("faza1")) {
      banner_frames = 0;
      fade.finished = 1;
      draw_level_banner();
      set_phase("faza2");
    } else if (phase_is("faza3")) {
      set_phase("faza6");
    }
  }

  if (phase_is("faza1")) {
    banner_frames = 0;
    if (fade.finished == 1) set_phase("faza2");
  } else if (phase_is("faza2")) {
    banner_frames++;
    // The 91st frame ends the banner unless a key or the stylus ends it sooner.
    if (banner_frames > 90) set_phase("faza3");
    if (input.last_key > 0 || input.stylus_down) set_phase("faza3");
  } else if (phase_is("faza3")) {
    if (fade.finished == 1) {
      set_phase("faza4");
      start_background_transition();
    }
  } else if (phase_is("faza4")) {
    if (fade.finished == 1) {
      set_phase("faza5");
      start_board_transition();
    }
  } else if (phase_is("faza5")) {
    if (fade.finished == 1) set_phase("faza6");
  } else if (phase_is("faza6")) {
    play_frame();
  } else if (phase_is("pytanie_are_you_sure_restart")) {
    are_you_sure(1);
  } else if (phase_is("pytanie_are_you_sure_quit")) {
    are_you_sure(2);
  }
  // The hint solves the level while it opens, so its first answers are quick.
  if (!phase_is("faza6") && screen_is("gra")) hint_work_for_frame();
  flip();
}
