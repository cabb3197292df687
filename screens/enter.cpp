// SPDX-License-Identifier: GPL-3.0-or-later
// Entering the front-end screens, the stuck screen and the end screen.
#include <cstring>
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/editor.h"
#include "screens/ingame_menu.h"
#include "screens/screens.h"

// Supplies the ways into the front-end screens and the helpers their handlers share. An entry
// function names the screen, sets phase "faza1", prepares the layers and starts a transition; the
// screen's handler then moves through the phases frame by frame. run_blinds_screen is such a
// handler for screens shown over the intro picture, and calls act_live only in "faza4". The blinds
// start only if prepare_layers reports success.
void bring_in_by_blinds(void (*draw_new)(), int duration, RevealWay way, int stripes) {
  if (prepare_layers(draw_new)) start_blinds(duration, way, stripes);
}

void run_blinds_screen(void (*draw_content)(), int blinds_duration, RevealWay blinds_way,
                       void (*act_live)()) {
  fade.maluj();
  // With fades off the handler goes straight to "faza4", which the chain below then draws in this
  // same call.
  if (fades_off == 1 && phase_is("faza1")) set_phase("faza4");

  if (phase_is("faza1")) {
    if (fade.finished == 1) set_phase("faza2");
  } else if (phase_is("faza2")) {
    set_phase("faza3");
    bring_in_by_blinds(draw_content, blinds_duration, blinds_way, 20);
  } else if (phase_is("faza3")) {
    if (fade.finished == 1) set_phase("faza4");
  } else if (phase_is("faza4")) {
    intro_picture.Blit();
    draw_content();
    if (act_live) act_live();
  }
  flip();
}

void print_column(const LineColumn& column, const char* const* lines, int count, int align) {
  verdana12.x = (float)column.x;
  verdana12.y = (float)column.y;
  for (int k = 0; k < count; k++) {
    verdana12.highlight = 0;
    verdana12.print_line(lines[k], align, 0, 0);
    // Moves down by the column's step: from y 20 with step 22 the lines stand at 20, 42 and 64.
    verdana12.y += (float)column.step;
  }
}

bool key_or_tap() { return input.last_key > 0 || input.stylus_down; }

bool take_escape() {
  if (!key_down(KEY_ESCAPE)) return false;
  // Clears the key once taken, so a second call does not report the same press again.
  input.keys[KEY_ESCAPE] = 0;
  return true;
}

static void draw_intro_picture() { intro_picture.Blit(); }
static void draw_bad_picture() { bad_background.Blit(); }
static void draw_first_end_picture() { end_pictures[0].Blit(); }

// Callers start their transition after this returns, when the layers have been prepared. Input is
// reset so that the key that opened the screen does not act on it.
void enter_screen(const char* name, void (*draw_background)()) {
  set_phase("faza1");
  set_screen(name);
  prepare_layers(draw_background);
  reset_input();
}

void enter_howtoplay() {
  enter_screen("howtoplay", draw_intro_picture);
  start_cross_fade(frame_rate / 2);
}

void enter_options() {
  menu_cursor = 1;
  enter_screen("options", draw_intro_picture);
  start_interlace(frame_rate, REVEAL_DOWN);
}

void enter_credits() {
  enter_screen("credits", draw_intro_picture);
  start_cross_fade(frame_rate / 3);
}

void enter_bad() {
  play_sfx(SFX_MAYBE, 2);
  enter_screen("bad", draw_bad_picture);
  start_cross_fade(frame_rate / 3);
}

void enter_koniecgry() {
  play_sfx(SFX_END, 2);
  enter_screen("koniecgry", draw_first_end_picture);
  start_cross_fade(frame_rate);
}

// The intro fades the old picture to white; its handler brings in the picture.
void enter_intro() {
  if (editor_active()) return enter_editor();  // an editing run has no menu
  // Back from a level chosen on the map: Continue goes on from the level reached.
  if (progress_floor > current_level) current_level = progress_floor;
  // Cleared once used: after level 3 was replayed with 12 reached, current_level is back at 12 and
  // a later return does not raise it again.
  progress_floor = 0;
  switch_music("intro.mod");
  set_phase("faza1");
  set_screen("intro");
  menu_cursor = 0;
  screen_screen2(0);
  // Subtracting the half rounds an odd rate up: 25 gives 13 frames, not 12.
  start_colour_slide_in(frame_rate - frame_rate / 2, 255, 255, 255, SLIDE_FROM_LEFT_ABOVE,
                        50 * ui_scale, 250 * ui_scale);
  reset_input();
}
