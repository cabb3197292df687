// SPDX-License-Identifier: GPL-3.0-or-later
// The level map "mapa": every level of the set on a grid, its state (locked,
// open, solved, solved cleanly) and its record against par, opened from the
// main menu by l, the gamepad's left stick or the intro's tap area. A level up
// to the one reached starts through start_level as Continue starts it.
#pragma once
#include "screens/map_layout.h"


void enter_mapa();
void mapa_screen();
// The level the map's selection stands on.
extern int map_selection;
