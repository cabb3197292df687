// SPDX-License-Identifier: GPL-3.0-or-later
// Levels as text: one block a level, a "level N: name" line and ten rows of
// ten cells (".123456789>^<vSGABCabc", a character a cell code), comments (#)
// and blank lines between. The shipped set and every level pack are read in
// this one format, by the game and by the tools.
#pragma once
#include <string>
#include <vector>
#include "game/rules.h"

enum { LEVEL_COUNT = 30, DESIGN_NAME_MAX = 64 };

struct LevelDesign {
  int number;                   // as written in the header, 1, 2, 3...
  char name[DESIGN_NAME_MAX];
  int line;                     // line of the header in the text
  Board cells;                  // [x][y]; row and column 10 stay empty
};

// Cell code of a design character, or -1 for a character that is no cell.
int design_char_code(char c);
// Design character of a cell code ('?' for codes the legend lacks).
char code_design_char(int code);

// Parses level text. Levels must be numbered 1, 2, 3... in order; at most
// max_levels are taken. On a fault writes "line N: ..." into err, returns false.
bool parse_designs(const char* text, LevelDesign* levels, int max_levels, int* count,
                   char* err, int err_size);
// One level as text lines (10 lines of 10 characters, each ended by '\n').
void format_design_rows(const Board cells, char out[111]);

// printf into err (when given), for the readers of level text.
void set_level_error(char* err, int err_size, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// A level text split for editing and written back: the text before the first
// level, each level with the comment lines just above its header, and the
// text after the last. Written back unchanged it is the same text, blank lines
// between blocks made single.
struct LevelText {
  std::string preamble, epilogue;
  std::vector<LevelDesign> levels;
  std::vector<std::string> leads;  // a level's comment lines, each ended by '\n'
};
// False with "line N: ..." in err when the text is no level text.
bool split_level_text(const char* text, LevelText* out, char* err, int err_size);
std::string join_level_text(const LevelText& text);
