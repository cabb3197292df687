// SPDX-License-Identifier: GPL-3.0-or-later
// Move rules on the game's board and piece.
#pragma once

void piece_cell(int* cx, int* cy);
int can_move(int x, int y, int direction, int commit);
void arrive();
void check_stuck();
void teleport_to_partner(int code);
