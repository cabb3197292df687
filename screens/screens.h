// SPDX-License-Identifier: GPL-3.0-or-later
// Front-end screens: the entries and the handlers of each named screen.
#pragma once
#include "app/screen_state.h"
#include "gfx/fade.h"
#include "screens/front_layout.h"

void enter_intro();
void enter_howtoplay();
void enter_options();
void enter_credits();
void enter_bad();
void enter_koniecgry();

void intro_screen();
void draw_main_menu();
void draw_new_game_question();
void options_screen();
void draw_options();
void howtoplay_screen();
void draw_help_page(int n);
void credits_screen();
void draw_credits();
void bad_screen();
void koniecgry_screen();

extern int wait_frames;

// Prepares the layers with `draw_new` and brings it in by venetian blinds, unless the
// drawing already left the screen.
void bring_in_by_blinds(void (*draw_new)(), int duration, RevealWay way, int stripes);
// A screen shown over the intro picture in four phases: the entry's transition, one
// frame that brings `draw_content` in by blinds of 20 stripes, the blinds, then live:
// the picture, the content and `act_live` (when given) every frame. Fade effects off
// make it live at once.
void run_blinds_screen(void (*draw_content)(), int blinds_duration, RevealWay blinds_way,
                       void (*act_live)());
// The common entry: names the screen (phase "faza1"), prepares both pictures
// and resets the input; the caller then starts its transition.
void enter_screen(const char* name, void (*draw_background)());
// Prints `count` lines in verdana12, none highlighted, down the column.
void print_column(const LineColumn& column, const char* const* lines, int count, int align);
// A key went down since the input was reset, or the stylus is held.
bool key_or_tap();
// Escape keeps its device code; on the desktop it goes back. True once a press:
// the key reads as up again until it is pressed anew.
enum { KEY_ESCAPE = 27 };
bool take_escape();
