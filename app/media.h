// SPDX-License-Identifier: GPL-3.0-or-later
// Media loading and the program's long-lived pictures.
#pragma once
#include "gfx/sprite.h"

extern sprite intro_picture, game_background, cells_sprite, level_picture,
    piece_sprite, bad_background, question_background, end_pictures[4], map_picture,
    map_tiles;

void load_media();      // once at start-up: archives, pictures, music, effects
// load_media in its two halves: the archives and the loading picture shown,
// then everything else while that picture stays on the display.
void show_loading_picture();
void load_media_behind_it();
void load_pictures();   // every picture and the font metrics; again after a video re-open
