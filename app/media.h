// SPDX-License-Identifier: GPL-3.0-or-later
// Media loading and the program's long-lived pictures.
#pragma once
#include "gfx/sprite.h"

extern sprite intro_picture, game_background, cells_sprite, level_picture,
    piece_sprite, bad_background, question_background, end_pictures[4], map_picture,
    map_tiles;

void load_media();      // once at start-up: archives, pictures, music, effects
void load_pictures();   // every picture and the font metrics; again after a video re-open
