// Front-end screens: the entries and the handlers of each named screen.
#pragma once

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
