// SPDX-License-Identifier: GPL-3.0-or-later
// The frame sheets: the board cells (klocki.jpg), the player's piece (ja.bmp)
// and the particle specks (particle.bmp).
#pragma once
#include <string>

#include "tools/mediagen/canvas.h"
#include "tools/mediagen/profile.h"

// Frames per row of the sheets as written.
enum { CELL_SHEET_COLUMNS = 7, PIECE_SHEET_COLUMNS = 5, PARTICLE_SHEET_COLUMNS = 6 };

// The empty socket of one board cell at (x, y); the background picture of the
// game draws the board with it so that cells and empty places match exactly.
void draw_cell_socket(Canvas& c, int x, int y, int scale);
// Cell code 1..21 at (x, y), socket included.
void draw_cell(Canvas& c, int x, int y, int scale, int code);
// The ball of the piece as the rest frame shows it, for the title pictures.
void draw_piece_frame(Canvas& c, Mask* alpha, int x, int y, int size, int frame);

bool write_cell_sheet(const Profile& p, const std::string& path);
bool write_piece_sheet(const Profile& p, const std::string& path);
bool write_particle_sheet(const Profile& p, const std::string& path);
