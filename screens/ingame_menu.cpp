// SPDX-License-Identifier: GPL-3.0-or-later
// In-game buttons, shortcut keys and the "ARE YOU SURE???" question.
#include "screens/ingame_menu.h"
#include "app/input.h"
#include "app/media.h"
#include "app/minimize.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "game/level.h"
#include "game/motion.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/screens.h"

// Prints the in-game buttons, acts on taps and shortcut keys, and runs the yes/no question.
// Restart and quit are not done at once: ask switches the phase, and from then on are_you_sure
// runs in place of play. There menu_cursor is 0 on YES and 1 on NO, and 10 or 11 once that answer
// is chosen. NO goes back to faza6; YES starts the level again or saves the options and enters the
// intro.
int menu_cursor;

// A sound_on other than 1 counts as off and becomes 1. Switching on applies music_volume and
// sfx_volume again, which this function leaves unchanged when it silences.
void switch_sound() {
  sound_on = sound_on == 1 ? 0 : 1;
  if (sound_on == 1)
    apply_stored_volumes(music_volume, sfx_volume);
  else
    silence_audio();
}

// Prints a button and tells whether the click point is on it. A negative x means
// right-aligned, ending at the screen's right edge.
static bool button(Font& font, const char* text, int x, int y, int highlight) {
  font.highlight = highlight;
  font.y = (float)y;
  if (x < 0) {
    font.print_line(text, ALIGN_RIGHT, 0, 0);
  } else {
    font.x = (float)x;
    font.print_line(text, ALIGN_LEFT, 0, 0);
  }
  return font.hit(input.click_x, input.click_y);
}

// Leaves menu_cursor alone: a value of 11 from an earlier NO is folded to 0 by are_you_sure, so
// YES is highlighted.
static void ask(const char* phase) {
  play_sfx(SFX_CLICK, 1);
  set_phase(phase);
}

// Undo waits until the piece is at rest; move_direction is not 0 during a glide.
static bool may_undo() { return undo_count > 0 && move_direction == 0; }

// Turns the layout's font codes into Font pointers. Only the first n entries of out are filled,
// and n is returned.
int ingame_buttons(IngameButton out[INGAME_BUTTONS_MAX]) {
  ButtonPlace places[INGAME_BUTTONS_MAX];
  int n = ingame_button_places(screen_height, ui_scale, control_scheme, sound_on == 1, places);
  for (int i = 0; i < n; i++) {
    const ButtonPlace& p = places[i];
    Font* font = p.font == BUTTON_FONT_VERDANA7 ? &verdana7 : &verdana10;
    out[i] = IngameButton{font, p.text, p.x, p.y, p.right, p.highlight, p.action};
  }
  return n;
}

bool print_ingame_button(const IngameButton& b) {
  Font& font = *b.font;
  font.highlight = b.highlight;
  font.y = (float)b.y;
  if (b.x < 0) {
    font.print_line(b.text, ALIGN_RIGHT, 0, b.right);
  } else {
    font.x = (float)b.x;
    font.print_line(b.text, ALIGN_LEFT, 0, 0);
  }
  return font.hit(input.click_x, input.click_y);
}

static void draw_buttons() {
  verdana10.Alpha(255);
  IngameButton buttons[INGAME_BUTTONS_MAX];
  int n = ingame_buttons(buttons);
  for (int i = 0; i < n; i++) {
    if (!print_ingame_button(buttons[i])) continue;
    switch (buttons[i].action) {
      case BUTTON_RESTART: ask("pytanie_are_you_sure_restart"); break;
      case BUTTON_SAVE_QUIT:
      case BUTTON_QUIT: ask("pytanie_are_you_sure_quit"); break;
      case BUTTON_MINIMIZE:
        // Without this the click point would stay on the button and trigger it again in the next
        // play frame.
        clear_pointer();
        suspended = true;
        minimize_game();
        break;
      case BUTTON_UNDO:
        if (may_undo()) {
          clear_pointer();
          undo_move();
        }
        break;
      case BUTTON_SOUND:
        clear_pointer();
        switch_sound();
        break;
    }
  }
}

void ingame_menu() {
  draw_buttons();

  if (key_down(KEY_RESTART) || char_key_down('r')) ask("pytanie_are_you_sure_restart");
  if (key_down(KEY_MINIMIZE)) {
    suspended = true;
    minimize_game();
  }
  if (key_down(KEY_SAVE_QUIT) || char_key_down('q')) ask("pytanie_are_you_sure_quit");
  if (take_escape()) ask("pytanie_are_you_sure_quit");
  if (key_down('0') && may_undo()) {
    clear_pointer();
    undo_move();
  }
  if (char_key_down('u') && may_undo()) {
    // Play frames read held keys, so the key is cleared to undo one move a press; redo and sound
    // below do the same.
    clear_keys();
    undo_move();
  }
  if (char_key_down('y') && redo_count > 0 && move_direction == 0) {
    clear_keys();
    redo_move();
  }
  if (key_down(KEY_SOUND)) {
    clear_keys();
    switch_sound();
  }
}

// A step of 1 or -1 moves the cursor; 10 marks the current answer as chosen, turning 0 into 10 or
// 1 into 11.
static void choose(int step) {
  play_sfx(SFX_CLICK, 1);
  menu_cursor += step;
  input_handled();
}

void are_you_sure(int kind) {
  const int s = ui_scale;
  question_background.Blit();
  if (key_down(KEY_RIGHT)) choose(1);
  if (key_down(KEY_LEFT)) choose(-1);
  // Wraps round: right from NO gives 2, then 0; left from YES gives -1, then 1. It has to precede
  // the choice below, or a chosen 10 would be folded back to 0.
  if (menu_cursor > 1) menu_cursor = 0;
  else if (menu_cursor < 0) menu_cursor = 1;
  if (key_down(KEY_FIRE) || key_down(KEY_RESTART) || key_down(KEY_MINIMIZE) ||
      key_down(KEY_SAVE_QUIT) || key_down(KEY_SOUND))
    choose(10);
  if (take_escape()) {  // backs out: NO
    play_sfx(SFX_CLICK, 1);
    // Set outright, so Escape means NO even if YES was highlighted or chosen just above.
    menu_cursor = 11;
  }

  // The "/" stands between the two answers, which are printed separately below so that each has
  // its own highlight and hit test.
  const char* lines[5] = {kind == 1 ? "Restart level" : "Save & Quit", "ARE YOU SURE???", " ",
                          "/", " "};
  const QuestionRows rows = ingame_question_rows(s);
  for (int i = 0; i < 5; i++) {
    verdana12.highlight = 0;
    verdana12.x = 0;
    verdana12.y = (float)(rows.top + rows.step * i);
    verdana12.print_line(lines[i], ALIGN_CENTER, 0, 0);
  }

  int yes_x = question_yes_x(screen_height, s);
  const int line_y = rows.answers_y;
  if (button(verdana12, "YES", yes_x, line_y, menu_cursor == 0 ? 1 : 0)) {
    play_sfx(SFX_CLICK, 1);
    menu_cursor = 10;
  }
  if (button(verdana12, "NO", yes_x + question_no_offset(s), line_y, menu_cursor == 1 ? 1 : 0)) {
    play_sfx(SFX_CLICK, 1);
    menu_cursor = 11;
  }

  if (menu_cursor == 10) {
    if (kind == 1) {
      start_level();
    } else {
      save_options(true);
      enter_intro();
    }
  } else if (menu_cursor == 11) {
    // Otherwise the key that gave the answer could act as a shortcut in play and open a question
    // again.
    clear_keys();
    set_phase("faza6");
  }
}
