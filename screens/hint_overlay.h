// SPDX-License-Identifier: GPL-3.0-or-later
// The hint on the game screen (its search is game/hint.h).
#pragma once

// One play frame: takes the h key, goes on with a search, draws the marked cell
// or the message over the board (the in-game buttons are drawn after it).
void hint_frame();
