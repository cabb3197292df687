// In-game buttons, shortcut keys and the "ARE YOU SURE???" question.
#pragma once

extern int menu_cursor;   // shared by every menu; a chosen entry is marked by +10

void ingame_menu();
void are_you_sure(int kind);   // 1 restart, 2 save and quit
void switch_sound();
