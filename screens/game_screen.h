// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen "gra": level start phases, play, questions.
#pragma once

extern int banner_frames;

void game_screen();
void draw_board();
void draw_piece();
