// SPDX-License-Identifier: GPL-3.0-or-later
// In-game buttons, shortcut keys and the "ARE YOU SURE???" question.
#pragma once
#include "game/ingame_layout.h"

extern int menu_cursor;   // shared by every menu; a chosen entry is marked by +10

void ingame_menu();

// The in-game buttons of the current layout and control scheme, in the order
// they are printed and tested; a tap is on a button when its font's hit box,
// right after printing it, holds the click point.
// Their places are ingame_button_places (game/ingame_layout.h).
class Font;
struct IngameButton {
  Font* font;
  const char* text;
  int x, y;       // x < 0: right-aligned, ending at `right` (0: the screen's right edge)
  int right;
  int highlight;
  int action;     // BUTTON_*
};
int ingame_buttons(IngameButton out[INGAME_BUTTONS_MAX]);
// Prints one button; true when the click point is on it.
bool print_ingame_button(const IngameButton& b);
void are_you_sure(int kind);   // 1 restart, 2 save and quit
void switch_sound();
