// SPDX-License-Identifier: GPL-3.0-or-later
// The four bitmap fonts of the game: glyph sheets (palette BMPs with a normal
// and a highlighted row) and their metrics files, plus text measuring by the
// game's own rule so the pictures can leave room for the printed texts.
#pragma once
#include <string>
#include <vector>

#include "tools/mediagen/profile.h"

enum GameFont { FONT_VERDANA12 = 0, FONT_VERDANA10, FONT_VERDANA7, FONT_BRAVO80, FONT_COUNT };

struct FontSheet {
  const char* sheet_name;    // "verdana12.bmp"
  const char* metrics_name;  // "verdana12.txt"
  int row_height = 0, space_width = 0;
  std::string chars;                // glyph k is chars[k]
  std::vector<int> advances;        // written to the file, not used by the game
  std::vector<int> rect;            // x y w h per glyph
  int box_h = 0;                    // height of every glyph rectangle
  int ink_top = 0;                  // blank rows at the top of every rectangle
};

// Lays out and renders every font for the profile, writes sheets and metrics
// into dir. Afterwards game_text_width answers for that profile.
bool write_fonts(const Profile& p, const std::string& dir);
const FontSheet& font_sheet(GameFont f);

// Width of a printed text as the game counts it: a blank is space_width, any
// other character its rectangle's w + 1.
int game_text_width(GameFont f, const char* text);

// Lines the game's word wrap breaks a text into within a span of this width.
int game_wrapped_lines(GameFont f, const char* text, int span);

// The metrics file text in the reader's fixed layout.
std::string metrics_text(const FontSheet& f);
