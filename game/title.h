// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window's title: where the player is. "Quindle – Level 7: Name –
// 12 moves" in play, "Quindle" elsewhere. The level names come from the media
// folder's level_names.txt, one line a level (the level file itself holds only
// cells).
#pragma once
#include <cstddef>

enum { LEVEL_NAME_MAX = 64 };
extern char level_names[31][LEVEL_NAME_MAX];  // [level number], "" when unknown

// Reads level_names.txt from the media folder (a regular file only; anything
// else is reported); a missing file leaves every name empty. Each line is its
// level's name, whatever bytes it holds: broken UTF-8, control and
// bidirectional-override characters are left out of that name alone, long
// names are cut at a character's end.
void read_level_names();
// Keeps the well-formed UTF-8 of the n bytes at `text`, without control or
// bidirectional-override characters, at most out_size - 1 bytes, never
// ending inside a character.
void clean_name(const char* text, size_t n, char* out, size_t out_size);
void clean_name(const char* text, char* out, size_t out_size);  // up to its NUL
// The title for the game's state: in play (screen "gra") the level, its name
// and the moves on the undo stack.
void window_title(char* out, size_t out_size);
// Takes the desktop's character set from the locale (as X programs do): with
// UTF-8 the title has an en dash and the names as written; otherwise SDL could
// not convert them, and the title keeps to ASCII (" - ", other characters left out).
void init_window_title();
// Sets the window's title when it differs from the one last set.
void update_window_title();
// Sets the title anew at the next update (an opening of the video mode is noticed
// by itself).
void forget_window_title();
