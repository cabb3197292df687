// SPDX-License-Identifier: GPL-3.0-or-later
// The intro screen: the animated opening, the main menu and the new-game question.
#include <cstring>
#include <iterator>
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/ingame_layout.h"
#include "game/level.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "platform/target.h"
#include "res/sound.h"
#include "screens/front_layout.h"
#include "screens/ingame_menu.h"
#include "screens/level_map.h"
#include "screens/screens.h"

// Brings in the picture, then the menu, and runs the menu live in faza5. Drawing and input are one
// step: draw_main_menu reads keys, prints each entry, tests it for a tap and then acts on the
// choice. The selection is menu_cursor, 0 to 5 for the highlighted entry and 10 more once it is
// chosen. New game turns to the areyou phases when there is progress to lose, and their question
// either starts level 1 or enters the intro afresh.
static const char* const menu_entries[6] = {
    "New game", "Continue", "How to play", "Options", "Credits", "Exit"};

static const char* const question_lines[7] = {
    " ", "ARE YOU SURE???", " ", "/", " ", "Your saved game", "will be lost."};

static void click_sound() { play_sfx(SFX_CLICK, 1); }

static void draw_intro_picture() { intro_picture.Blit(); }

static void draw_intro_with_question() {
  intro_picture.Blit();
  draw_new_game_question();
}

// Runs every time the menu is drawn; a cursor from 0 to 5 is merely highlighted and falls through
// to the default, which leaves it as it is.
static void act_on_menu_choice() {
  switch (menu_cursor) {
    case 10:
      // Past level 1 there is progress to lose, so the player is asked first; on level 1 play
      // starts at once.
      if (current_level > 1) {
        set_phase("areyou_faza1");
      } else {
        current_level = 1;
        start_level();
      }
      break;
    // Continue leaves current_level as it stands.
    case 11: start_level(); break;
    case 12: enter_howtoplay(); break;
    case 13: enter_options(); break;
    case 14: enter_credits(); break;
    case 15:
      if (can_end_program()) {
        running = false;
      } else {  // a page: back to the intro, the saves given another try
        retry_failed_saves();
        enter_intro();
      }
      break;
    default:
      if (menu_cursor > 15) menu_cursor = 0;
      break;
  }
}

// The cursor stops at both ends instead of wrapping. An action key on entry 2 makes it 12, which
// opens How to play after the lines are printed.
void draw_main_menu() {
  if (key_down(KEY_DOWN) && menu_cursor < 5) {
    click_sound();
    menu_cursor++;
    input_handled();
  }
  if (key_down(KEY_UP) && menu_cursor > 0) {
    click_sound();
    menu_cursor--;
    input_handled();
  }
  if (action_key_down()) {
    click_sound();
    menu_cursor += 10;
    input_handled();
  }
  LineColumn column = main_menu_column(screen_height, ui_scale);
  verdana12.x = (float)column.x;
  verdana12.y = (float)column.y;
  for (int k = 0; k < 6; k++) {
    verdana12.highlight = k == menu_cursor ? 1 : 0;
    verdana12.print_line(menu_entries[k], ALIGN_LEFT, 0, 0);
    // Tested before the next line is printed, because the hit box belongs to the text printed
    // last.
    if (verdana12.hit(input.click_x, input.click_y)) {
      click_sound();
      menu_cursor = k + 10;
    }
    verdana12.y += (float)column.step;
  }
  act_on_menu_choice();
}

void draw_new_game_question() {
  if (key_down(KEY_RIGHT)) {
    click_sound();
    menu_cursor++;
    input_handled();
  }
  if (key_down(KEY_LEFT)) {
    click_sound();
    menu_cursor--;
    input_handled();
  }
  // Wraps 2 to 0 and -1 to 1. This comes before the action key adds 10, so that a chosen 10 or 11
  // survives to the checks at the end.
  if (menu_cursor > 1)
    menu_cursor = 0;
  else if (menu_cursor < 0)
    menu_cursor = 1;
  if (action_key_down()) {
    click_sound();
    menu_cursor += 10;
    input_handled();
  }
  if (take_escape()) {  // backs out: NO
    click_sound();
    // Replaces whatever the keys above selected, so Escape wins over a YES in the same frame.
    menu_cursor = 11;
  }

  print_column(new_game_question_column(ui_scale), question_lines, (int)std::size(question_lines),
               ALIGN_CENTER);

  verdana12.y = (float)new_game_answers_y(ui_scale);
  verdana12.x = (float)question_yes_x(screen_height, ui_scale);
  verdana12.highlight = menu_cursor == 0 ? 1 : 0;
  verdana12.print_line("YES", ALIGN_LEFT, 0, 0);
  if (verdana12.hit(input.click_x, input.click_y)) {
    click_sound();
    menu_cursor = 10;
  }
  verdana12.x += (float)question_no_offset(ui_scale);
  verdana12.highlight = menu_cursor == 1 ? 1 : 0;
  verdana12.print_line("NO", ALIGN_LEFT, 0, 0);
  if (verdana12.hit(input.click_x, input.click_y)) {
    click_sound();
    menu_cursor = 11;
    enter_intro();
    // Leaves at once, so the checks below do not act on the cursor after the intro has been
    // entered.
    return;
  }

  if (menu_cursor == 10) {
    // Set before start_level, so play begins from the first level instead of the one reached.
    current_level = 1;
    start_level();
  } else if (menu_cursor == 11) {
    enter_intro();
  }
}

// l (or the gamepad's left stick pressed), or a tap on the intro's map tab.
static void open_map_on_request() {
  MapRect tab = map_tap_area(screen_width, screen_height, ui_scale, control_scheme);
  // A tab width of 0 means there is no tab to tap, and only the key opens the map.
  bool tapped = tab.w > 0 && point_in_rect(input.click_x, input.click_y, tab.x, tab.y, tab.w, tab.h);
  if (!char_key_down('l') && !tapped) return;
  click_sound();
  enter_mapa();
}

void intro_screen() {
  fade.maluj();
  // With fades off the opening goes straight to the live menu, within this same call.
  if (fades_off == 1 && phase_is("faza1")) set_phase("faza5");

  if (phase_is("faza1")) {
    if (fade.finished == 1) {
      set_phase("faza2");
      prepare_layers(draw_intro_picture);
      // The subtraction rounds half the frame rate up: 25 gives 25 - 12 = 13.
      start_slide_in(frame_rate - frame_rate / 2, SLIDE_FROM_LEFT_ABOVE, 50, 50);
    }
  } else if (phase_is("faza2")) {
    if (fade.finished == 1) set_phase("faza3");
  } else if (phase_is("faza3")) {
    // The phase moves on before the menu is handed over, since draw_main_menu acts on input and
    // can change the phase itself; setting it afterwards could overwrite that choice.
    set_phase("faza4");
    bring_in_by_blinds(draw_main_menu, frame_rate / 3, REVEAL_DOWN, 50);
  } else if (phase_is("faza4")) {
    if (fade.finished == 1) set_phase("faza5");
  } else if (phase_is("faza5")) {
    intro_picture.Blit();
    draw_main_menu();
    // The menu just drawn may have left this screen or phase, or taken a choice. The map is opened
    // only if none of that happened, so one tap or key cannot do both.
    if (screen_is("intro") && phase_is("faza5") && menu_cursor < 10) open_map_on_request();
  } else if (phase_is("areyou_faza1")) {
    // The cursor arrives as 10 from choosing New game; 0 puts the highlight on YES.
    menu_cursor = 0;
    set_phase("areyou_faza2");
    bring_in_by_blinds(draw_intro_with_question, frame_rate / 3, REVEAL_DOWN, 50);
  } else if (phase_is("areyou_faza2")) {
    intro_picture.Blit();
    draw_new_game_question();
  }
  flip();
}
