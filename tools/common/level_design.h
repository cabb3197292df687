// Level designs: the readable text file of content/ (one character a cell, one
// block a level), its compilation into the 3000-byte level file, and reading a
// level file back into boards. Also the well-formedness check every shipped
// level must pass.
#pragma once
#include "game/rules.h"

enum { LEVEL_COUNT = 30, LEVEL_BYTES = 3000, DESIGN_NAME_MAX = 64 };

struct LevelDesign {
  int number;                   // as written in the header, 1..30
  char name[DESIGN_NAME_MAX];
  int line;                     // line of the header in the design file
  Board cells;                  // [x][y]; row and column 10 stay empty
};

// Cell code of a design character, or -1 for a character that is no cell.
int design_char_code(char c);
// Design character of a cell code ('?' for codes the legend lacks).
char code_design_char(int code);

// Parses design text. Levels must be numbered 1, 2, 3... in order; at most
// max_levels are taken. On a fault writes "line N: ..." into err, returns false.
bool parse_designs(const char* text, LevelDesign* levels, int max_levels, int* count,
                   char* err, int err_size);
bool read_design_file(const char* path, LevelDesign* levels, int max_levels, int* count,
                      char* err, int err_size);
// Reads exactly thirty levels from the design file and lays them out as the
// game reads them: byte L*100 + y*10 + x.
bool compile_levels(const char* design_path, unsigned char out[3000], char* err, int err_size);

// The game's reading of a level file: bytes taken as signed, 100 a level.
void boards_from_bytes(const unsigned char bytes[3000], Board boards[30]);
// Reads a binary level file; a short file repeats its last byte, as the game does.
bool read_level_file(const char* path, Board boards[30], char* err, int err_size);
// Either kind of file: design text (by extension .txt with a "level" header,
// or any printable content) or the binary level file. Fills up to 30 boards.
bool read_any_level_file(const char* path, Board boards[30], int* count, char* err,
                         int err_size);

// The rules every designed level keeps: only known codes, exactly one start
// and one goal, each teleport with exactly one partner. False with a reason.
bool check_level_design(const Board cells, char* err, int err_size);
// One level as design text lines (10 lines of 10 characters, each ended by '\n').
void format_design_rows(const Board cells, char out[111]);
