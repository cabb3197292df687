// SPDX-License-Identifier: GPL-3.0-or-later
// How to play: two pages of rules and a page of the device's keys.
#include "app/input.h"
#include "app/media.h"
#include "app/pacer.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/video.h"
#include "res/sound.h"
#include "screens/front_layout.h"
#include "screens/screens.h"

// Shows three help pages in turn, each brought in by blinds over the intro picture and then
// redrawn live until a key or tap. The phases go in threes for pages 2 and 3: start the
// transition, wait for fade.finished, show the page; page 1 first waits for the screen's own
// opening fade. Transitions draw through a callback without arguments, so the page number reaches
// it in page_to_draw. After the last page control goes back to the intro.
static const char* const rules_page_1 =
    "Your aim is to clear all the cells. You begin each level on the cell \"start\" and "
    "finish on the cell \"goal\". You can enter the field \"goal\" only after destroying "
    "all cells on the board. The number you can see on some cells shows how many times "
    "you must visit it to destroy the cell. (eg. leaving the cell with the number \"4\" "
    "makes it turn into \"3\"). On some cells you can see the arrows.  ";

static const char* const rules_page_2 =
    "When you are in the \"arrow cell\" you can move only in the direction the arrow "
    "shows. When you leave that cell it will be destroyed. The last type of cells are "
    "teleports, which are in pairs - one of it will immediately send you to the second "
    "teleport cell (they work only once).";

// Two blanks end a line; the five after the dashes leave an empty one.
static const char* key_list() {
  // A control scheme without a list gives null, and page 3 then shows just the footer.
  switch (control_scheme) {
    case 4:
      return "Keys:  ----------------     ` - minimize game  R - restart level  "
             "Q - save&quit  U - undo move";
    case 2:
      return "Keys:  ----------------     1 - restart  3 - save&quit  7 - minimize game  "
             "9 - sound off  0 - undo move";
    case 1:
      return "Keys:  ----------------     Hard1 - restart  Hard2 - minimize game  "
             "Hard3 - save&quit  Hard4 - sound off";
    default:
      return nullptr;
  }
}

// Pages 1 and 2 are rules; another number gives the key list. The footer is printed in either
// case.
void draw_help_page(int n) {
  HelpLayout l = help_layout(screen_height, ui_scale);
  verdana7.highlight = 0;
  if (n == 1 || n == 2) {
    verdana7.y = (float)l.top;
    verdana7.print_wrapped(n == 1 ? rules_page_1 : rules_page_2, l.line, ALIGN_JUSTIFY, l.left,
                           l.right);
  } else if (const char* keys = key_list()) {
    // The key list starts from the pen position, so x is set here; the rules pages pass their left
    // and right margins instead.
    verdana7.x = (float)l.left;
    verdana7.y = (float)l.top;
    verdana7.print_wrapped(keys, l.line, ALIGN_LEFT, 0, 0);
  }
  verdana7.y = (float)l.footer_y[0];
  verdana7.print_line("Click on the screen or press any", ALIGN_CENTER, 0, 0);
  verdana7.y = (float)l.footer_y[1];
  verdana7.print_line("button key to continue", ALIGN_CENTER, 0, 0);
}

// Clears both keys and pointer, so that the press that ends one page does not also end the next.
static void turn_page() {
  clear_keys();
  clear_pointer();
  input_handled();
  play_sfx(SFX_CLICK, 1);
}

// Must be set before draw_page_over_picture is handed to a transition, which has no other way to
// learn the page.
static int page_to_draw;
static void draw_page_over_picture() { draw_help_page(page_to_draw); }

// Pages 2 and 3 come in from the bare picture with the blinds of page 1.
static void bring_in_page(int n, const char* next_phase) {
  // Drawn before the layers are prepared, to cover the text of the page just left.
  intro_picture.Blit();
  page_to_draw = n;
  prepare_layers(draw_page_over_picture);
  repeat_transition();
  set_phase(next_phase);
}

// Draws first, then looks for input. A null next_phase marks the last page and leads to the intro.
static void show_live_page(int n, const char* next_phase) {
  intro_picture.Blit();
  draw_help_page(n);
  if (key_or_tap()) {  // Escape too: it is a key, and every page waits for any key
    turn_page();
    if (next_phase)
      set_phase(next_phase);
    else
      enter_intro();
  }
}

void howtoplay_screen() {
  fade.maluj();
  if (fades_off == 1) {
    // With fades off each transition phase is swapped for its live page: faza1 becomes faza4,
    // faza5 becomes faza7, faza8 becomes faza10. The chain below then shows that page in the same
    // call. No target matches a later test here, so one call makes at most one jump.
    if (phase_is("faza1")) set_phase("faza4");
    if (phase_is("faza5")) set_phase("faza7");
    if (phase_is("faza8")) set_phase("faza10");
  }

  if (phase_is("faza1")) {
    if (fade.finished == 1) set_phase("faza2");
  } else if (phase_is("faza2")) {
    page_to_draw = 1;
    bring_in_by_blinds(draw_page_over_picture, frame_rate / 2, REVEAL_UP, 20);
    set_phase("faza3");
  } else if (phase_is("faza3")) {
    if (fade.finished == 1) set_phase("faza4");
  } else if (phase_is("faza4")) {
    show_live_page(1, "faza5");
  } else if (phase_is("faza5")) {
    // Lasts a single call, since bring_in_page sets the waiting phase itself.
    bring_in_page(2, "faza6");
  } else if (phase_is("faza6")) {
    if (fade.finished == 1) set_phase("faza7");
  } else if (phase_is("faza7")) {
    show_live_page(2, "faza8");
  } else if (phase_is("faza8")) {
    bring_in_page(3, "faza9");
  } else if (phase_is("faza9")) {
    if (fade.finished == 1) set_phase("faza10");
  } else if (phase_is("faza10")) {
    show_live_page(3, nullptr);
  }
  flip();
}
