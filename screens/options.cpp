// SPDX-License-Identifier: GPL-3.0-or-later
// The options screen: two volumes, one switch (fade effects, or full screen on a
// 600-high display) and "Exit", which saves and applies them.
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/settings.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/front_layout.h"
#include "screens/ingame_menu.h"
#include "screens/screens.h"

// Draws the options and handles their input in the same pass: draw_options prints a piece of text,
// asks whether the click fell on it and changes the setting at once. Keys go through
// handle_option_keys, which moves menu_cursor over rows 1 to 4 and works on the same volumes and
// switches. Both ways out end in leave_options. The fonts' pen position and highlight are shared
// state, so the order of printing and testing matters.
static void click_sound() { play_sfx(SFX_CLICK, 1); }

static bool tall_display() { return screen_height == 600; }

static void toggle_full_screen() {
  // Flips between 0 and 1; the new mode is only marked as pending here.
  full_screen = 1 - full_screen;
  video_change_pending = true;
}

// The variable is the reverse of the label: "Fade effects" reads YES while fades_off is 0.
static void toggle_fades() { fades_off = 1 - fades_off; }

static void toggle_third_option() {
  if (tall_display())
    toggle_full_screen();
  else
    toggle_fades();
}

static void leave_options() {
  save_options(false);
  enter_intro();
}

// Tests the font as its pen now stands, so call it straight after printing, before the pen moves
// on.
static bool clicked(Font& font) { return font.hit(input.click_x, input.click_y); }

static void draw_third_value() {
  OptionsLayout l = options_layout(screen_height, ui_scale);
  verdana10.x = (float)l.third_value_x;
  verdana10.y = (float)(l.top + 2 * l.row);
  if (tall_display())
    verdana10.print_line(full_screen == 1 ? "YES" : "NO", ALIGN_LEFT, 0, 0);
  else
    verdana10.print_line(fades_off == 0 ? "YES" : "NO", ALIGN_LEFT, 0, 0);
  if (clicked(verdana10)) {
    toggle_third_option();
    input_handled();
  }
}

// Each change is bounded by its own test, so the cursor stays within 1 to 4 and a volume within 0
// to 8.
static void handle_option_keys() {
  if (key_down(KEY_DOWN) && menu_cursor < 4) {
    click_sound();
    menu_cursor++;
    input_handled();
  }
  if (key_down(KEY_LEFT) && menu_cursor == 1 && music_volume > 0) {
    click_sound();
    music_volume--;
    input_handled();
  }
  if (key_down(KEY_RIGHT) && menu_cursor == 1 && music_volume < 8) {
    click_sound();
    music_volume++;
    input_handled();
  }
  if (key_down(KEY_LEFT) && menu_cursor == 2 && sfx_volume > 0) {
    click_sound();
    sfx_volume--;
    input_handled();
  }
  if (key_down(KEY_RIGHT) && menu_cursor == 2 && sfx_volume < 8) {
    click_sound();
    sfx_volume++;
    input_handled();
  }
  if (key_down(KEY_UP) && menu_cursor > 1) {
    click_sound();
    menu_cursor--;
    input_handled();
  }
  if (take_escape()) {  // leaves as "Exit" does
    click_sound();
    leave_options();
    // Without this return an action key held on row 4 could leave a second time.
    return;
  }
  if (action_key_down()) {
    if (menu_cursor == 4) {
      click_sound();
      leave_options();
    } else if (menu_cursor == 3) {
      toggle_third_option();
      input_handled();
    }
  }
}

// "<", the volume, ">" on the row at pen y `row_y`; the pen x stands on the "<" column.
static void draw_volume_row(int* volume, int row_y) {
  OptionsLayout l = options_layout(screen_height, ui_scale);
  verdana10.y = (float)row_y;
  verdana10.print_line("<", ALIGN_LEFT, 0, 0);
  // Tested before the number is printed, so a click here shows in this draw; one on ">" shows in
  // the next.
  if (clicked(verdana10) && *volume > 0) {
    click_sound();
    (*volume)--;
    input_handled();
  }
  verdana10.x += (float)l.number_step;
  format_number(*volume);
  verdana10.print_line(number_text, ALIGN_LEFT, 0, 0);
  verdana10.x += (float)l.more_step;
  verdana10.print_line(">", ALIGN_LEFT, 0, 0);
  if (clicked(verdana10) && *volume < 8) {
    click_sound();
    (*volume)++;
    input_handled();
  }
}

void draw_options() {
  OptionsLayout l = options_layout(screen_height, ui_scale);
  const char* labels[3] = {"Music Vol:", "Sfx Vol:",
                           tall_display() ? "FullScreen:" : "Fade effects"};

  verdana10.highlight = 0;
  draw_third_value();
  verdana10.x = (float)l.left;
  verdana10.y = (float)l.top;
  handle_option_keys();

  for (int k = 0; k < 3; k++) {
    // The cursor counts from 1, k from 0.
    verdana10.highlight = menu_cursor - 1 == k ? 1 : 0;
    verdana10.print_line(labels[k], ALIGN_LEFT, 0, 0);
    verdana10.y += (float)l.row;
  }
  if (tall_display()) {
    // The loop has stepped the pen past the last label; step back so the click is tested on
    // "FullScreen:".
    verdana10.y -= (float)l.row;
    if (clicked(verdana10)) {
      toggle_full_screen();
      input_handled();
    }
  }

  verdana10.highlight = menu_cursor == 1 ? 1 : 0;
  verdana10.x = (float)l.volume_x;
  draw_volume_row(&music_volume, l.top);
  verdana10.highlight = menu_cursor == 2 ? 1 : 0;
  // The first row moved the pen right to its ">", so the column is set again.
  verdana10.x = (float)l.volume_x;
  draw_volume_row(&sfx_volume, l.top + l.row);

  verdana12.x = (float)l.left;
  verdana12.y = (float)l.exit_y;
  verdana12.highlight = menu_cursor == 4 ? 1 : 0;
  verdana12.print_line("Exit", ALIGN_LEFT, 0, 0);
  if (clicked(verdana12)) {
    click_sound();
    leave_options();
  }
  clear_pointer();
}

// No act_live is passed because draw_options handles the input itself.
void options_screen() { run_blinds_screen(draw_options, frame_rate / 2, REVEAL_UP, nullptr); }
