// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor "edytor" (quindle --edit FILE): a pack of levels drawn cell
// by cell on the game's board, the solver's verdict beside it as the board
// changes, test play through the game screen, and saving the pack whole.
#pragma once
#include <string>
#include "game/level_text.h"

// Reads the pack to edit (a file not yet there is a new pack of one empty
// level). A file that is there but is no level text is refused: false, with
// one line "FILE line N: ..." or "FILE: ..." said.
bool open_editor(const char* path);
bool editor_active();        // the run edits a pack
bool editor_test_playing();  // the game screen plays the level being edited
void enter_editor();
void editor_screen();

// Where the editor's panel stands: the whole band under the board, or beside
// it where that side has more room. In pixels.
struct EditorLayout {
  int x, y, w, h;
};
EditorLayout editor_layout();

// The pack as it stands, and the edits the keys and the pointer make, for the
// tests: the character of the legend placed on the cursor's cell.
const LevelText& edited_pack();
void editor_type(int character);
