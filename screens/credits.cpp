// SPDX-License-Identifier: GPL-3.0-or-later
// The credits, the "bad" screen of a stuck level and the end of the game.
#include <iterator>
#include "app/about.h"
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/level.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/front_layout.h"
#include "screens/screens.h"

// Steps the credits, the stuck screen and the end sequence one frame per call, with the phase name
// as the only record of progress. bad_screen and koniecgry_screen draw the running fade first,
// test or change the phase, then flip; credits_screen leaves that cycle to run_blinds_screen. The
// end sequence alternates compose_end, which starts a cross fade, with phases that wait for it.
// wait_frames counts its pauses and must be zeroed before each one.
int wait_frames;

void draw_credits() {
  const char* const lines[8] = {"CREDITS:", "programming, gfx,", "msx, sfx,", "level design",
                                "BY", author_name, " ", author_web_address};
  LineColumn column = credits_column(screen_height, ui_scale);
  print_column(column, lines, (int)std::size(lines), ALIGN_LEFT);
}

// Any new key or tap leads back to the intro.
static void leave_credits_on_key() {
  if (key_or_tap()) {
    play_sfx(SFX_CLICK, 1);
    enter_intro();
  }
}

void credits_screen() { run_blinds_screen(draw_credits, frame_rate / 3, REVEAL_LEFT, leave_credits_on_key); }

void bad_screen() {
  fade.maluj();
  if (phase_is("faza1")) {
    if (fade.finished == 1) set_phase("faza2");
  } else if (phase_is("faza2")) {
    bad_background.Blit();
    if (key_or_tap()) start_level();
  }
  flip();
}


static sprite* composition_extra;

static void draw_end_composition() {
  end_pictures[0].Blit();
  // The same strip is drawn twice, so x goes back to 0 first: the last call left it at
  // end_strip_x, for example 224 at scale 1 on a display neither 600 nor 220 high.
  end_pictures[1].x = 0;
  end_pictures[1].y = 0;
  end_pictures[1].Blit();
  end_pictures[1].x = (float)end_strip_x(screen_height, ui_scale);
  end_pictures[1].Blit();
  if (composition_extra) composition_extra->Blit();
}

static void compose_end(sprite* extra) {
  // The drawing callback takes no arguments, so the extra picture is handed over in this static,
  // set before prepare_layers is given the callback.
  composition_extra = extra;
  prepare_layers(draw_end_composition);
  start_cross_fade(frame_rate / 2);
}

static void wait_for_fade(const char* next_phase) {
  if (fade.finished == 1) set_phase(next_phase);
}

static void pause_then(const char* next_phase) {
  wait_frames++;
  // From 0 the count passes 90 on the 91st call, unless a key or tap ends the pause sooner.
  if (wait_frames > 90 || key_or_tap()) set_phase(next_phase);
}

void koniecgry_screen() {
  fade.maluj();
  if (phase_is("faza1")) {
    wait_for_fade("faza2");
  } else if (phase_is("faza2")) {
    compose_end(nullptr);
    set_phase("faza3");
  } else if (phase_is("faza3")) {
    wait_for_fade("faza4");
  } else if (phase_is("faza4")) {
    compose_end(&end_pictures[2]);
    set_phase("faza5");
  } else if (phase_is("faza5")) {
    wait_frames = 0;
    wait_for_fade("faza6");
  } else if (phase_is("faza6")) {
    pause_then("faza7");
  } else if (phase_is("faza7")) {
    // Clears the press that may have cut the first pause short, so that it does not end the second
    // one too.
    reset_input();
    compose_end(&end_pictures[3]);
    set_phase("faza8");
  } else if (phase_is("faza8")) {
    wait_frames = 0;
    wait_for_fade("faza9");
  } else if (phase_is("faza9")) {
    pause_then("faza10");
  } else if (phase_is("faza10")) {
    if (fade.finished == 1) enter_intro();
  }
  flip();
}
