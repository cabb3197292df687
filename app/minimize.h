// SPDX-License-Identifier: GPL-3.0-or-later
// The minimise command: the sound silenced and the window iconified, and the
// volumes back once the game is in front again.
#pragma once

void minimize_game();
void restore_after_minimize();
