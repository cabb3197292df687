// SPDX-License-Identifier: GPL-3.0-or-later
// Entering the front-end screens, the stuck screen and the end screen.
#include <cstring>
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/ingame_menu.h"
#include "gfx/fade.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/editor.h"
#include "screens/screens.h"

bool prepare_layers(void (*draw_new)()) {
  char screen_before[sizeof current_screen], phase_before[sizeof current_phase];
  strcpy(screen_before, current_screen);
  strcpy(phase_before, current_phase);
  screen_screen2(0);
  draw_new();
  if (strcmp(screen_before, current_screen) != 0 || strcmp(phase_before, current_phase) != 0)
    return false;
  screen_screen2(1);
  screen2_screen(0);
  return true;
}

void bring_in_by_blinds(void (*draw_new)(), int duration, int direction, int stripes) {
  if (!prepare_layers(draw_new)) return;
  fade.duration = duration;
  fade.type = 9;
  fade.direction = direction;
  fade.distance_a = stripes;
  fade.start();
}

void run_blinds_screen(void (*draw_content)(), int blinds_duration, int blinds_direction,
                       void (*act_live)()) {
  fade.maluj();
  if (fades_off == 1 && phase_is("faza1")) set_phase("faza4");

  if (phase_is("faza1")) {
    if (fade.finished == 1) set_phase("faza2");
  } else if (phase_is("faza2")) {
    set_phase("faza3");
    bring_in_by_blinds(draw_content, blinds_duration, blinds_direction, 20);
  } else if (phase_is("faza3")) {
    if (fade.finished == 1) set_phase("faza4");
  } else if (phase_is("faza4")) {
    intro_picture.Blit();
    draw_content();
    if (act_live) act_live();
  }
  flip();
}

bool key_or_tap() { return input.last_key > 0 || input.stylus_down; }

bool take_escape() {
  if (!key_down(KEY_ESCAPE)) return false;
  input.keys[KEY_ESCAPE] = 0;
  return true;
}

static void draw_intro_picture() { intro_picture.Blit(); }
static void draw_bad_picture() { bad_background.Blit(); }
static void draw_first_end_picture() { end_pictures[0].Blit(); }

void enter_screen(const char* name, void (*draw_background)(), int duration,
                         int type, int direction) {
  set_phase("faza1");
  set_screen(name);
  prepare_layers(draw_background);
  fade.duration = duration;
  fade.type = type;
  if (direction != 0) fade.direction = direction;
  fade.start();
  reset_input();
}

void enter_howtoplay() { enter_screen("howtoplay", draw_intro_picture, frame_rate / 2, 1, 1); }

void enter_options() {
  menu_cursor = 1;
  enter_screen("options", draw_intro_picture, frame_rate, 8, 1);
}

void enter_credits() { enter_screen("credits", draw_intro_picture, frame_rate / 3, 1, 0); }

void enter_bad() {
  play_sfx(SFX_MAYBE, 2);
  enter_screen("bad", draw_bad_picture, frame_rate / 3, 1, 0);
}

void enter_koniecgry() {
  play_sfx(SFX_END, 2);
  enter_screen("koniecgry", draw_first_end_picture, frame_rate, 1, 0);
}

// The intro fades the old picture to white; its handler brings in the picture.
void enter_intro() {
  if (editor_active()) return enter_editor();  // an editing run has no menu
  // Back from a level chosen on the map: Continue goes on from the level reached.
  if (progress_floor > current_level) current_level = progress_floor;
  progress_floor = 0;
  switch_music("intro.mod");
  set_phase("faza1");
  set_screen("intro");
  menu_cursor = 0;
  screen_screen2(0);
  fade.duration = frame_rate - frame_rate / 2;
  fade.type = 4;
  fade.set_color(255, 255, 255);
  fade.direction = 8;
  fade.distance_a = 50 * ui_scale;
  fade.distance_b = 250 * ui_scale;
  fade.start();
  reset_input();
}
