// SPDX-License-Identifier: GPL-3.0-or-later
// Levels as text: parsing the blocks of "level N: name" and ten rows.
#include "game/level_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns level text into LevelDesign values and back. parse_designs walks the text once and stops
// at the first fault, with a message naming the line. split_level_text runs that parser, then cuts
// the same text into lines again and uses each design's header line to find the comments around
// the blocks; join_level_text puts the pieces together. Both walks go through line_at, so they
// number lines alike. Characters and codes convert through this one string: '>' at index 10 is
// CELL_ARROW_RIGHT, 'c' at 21 CELL_TELEPORT_3B.
const char kLegend[] = ".123456789>^<vSGABCabc";  // index = cell code

// One line of text without its line break (a CR before the LF is dropped too).
std::string line_at(const char* text, size_t* pos) {
  size_t start = *pos;
  while (text[*pos] && text[*pos] != '\n') (*pos)++;
  size_t end = *pos;
  // Stepping over the LF puts the next call on a new line; without an LF, pos rests on the
  // terminating NUL, which ends the callers' loops.
  if (text[*pos] == '\n') (*pos)++;
  if (end > start && text[end - 1] == '\r') end--;
  return std::string(text + start, end - start);
}

bool blank_or_comment(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  return i == std::string::npos || line[i] == '#';
}

// "level N: name" or "level N"; false when the line is not such a header.
bool parse_header(const std::string& line, int* number, std::string* name) {
  if (line.compare(0, 6, "level ") != 0) return false;
  const char* p = line.c_str() + 6;
  char* end;
  long n = strtol(p, &end, 10);
  // end == p means there were no digits. The range is tested on the long, so a huge number is
  // refused before the cast to int.
  if (end == p || n < 1 || n > 999) return false;
  *number = (int)n;
  while (*end == ' ') end++;
  // "level 2 : Wall" gives the name "Wall", "level 2" an empty one, and "level 2x" is no header.
  if (*end == ':') {
    end++;
    while (*end == ' ') end++;
  } else if (*end) {
    return false;
  }
  *name = end;
  while (!name->empty() && (name->back() == ' ' || name->back() == '\t')) name->pop_back();
  return true;
}

}  // namespace

int design_char_code(char c) {
  // For c == 0 strchr would find the terminating NUL and give 22, one past the last code.
  const char* p = c ? strchr(kLegend, c) : nullptr;
  return p ? (int)(p - kLegend) : -1;
}

char code_design_char(int code) {
  if (code < 0 || code > CELL_TELEPORT_3B) return '?';
  return kLegend[code];
}

bool parse_designs(const char* text, LevelDesign* levels, int max_levels, int* count,
                   char* err, int err_size) {
  size_t pos = 0;
  int line_no = 0;
  *count = 0;
  while (text[pos]) {
    std::string line = line_at(text, &pos);
    line_no++;
    if (blank_or_comment(line)) continue;
    int number;
    std::string name;
    if (!parse_header(line, &number, &name)) {
      set_level_error(err, err_size, "line %d: expected \"level N: name\", found \"%.40s\"", line_no,
              line.c_str());
      return false;
    }
    if (number != *count + 1) {
      set_level_error(err, err_size, "line %d: level %d where level %d was expected", line_no, number,
              *count + 1);
      return false;
    }
    if (*count >= max_levels) {
      set_level_error(err, err_size, "line %d: more than %d levels", line_no, max_levels);
      return false;
    }
    LevelDesign& level = levels[*count];
    // Zeroing also empties the eleventh row and column, which the text does not supply.
    memset(&level, 0, sizeof level);
    level.number = number;
    level.line = line_no;
    snprintf(level.name, sizeof level.name, "%s", name.c_str());
    // The rows must follow the header directly: a blank or comment line among them is taken as a
    // row and refused. split_level_text relies on this when it steps over a block.
    for (int y = 0; y < 10; y++) {
      if (!text[pos]) {
        set_level_error(err, err_size, "line %d: level %d ends after %d of its 10 rows", line_no + 1,
                number, y);
        return false;
      }
      std::string row = line_at(text, &pos);
      line_no++;
      while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
      if (row.size() != 10) {
        set_level_error(err, err_size, "line %d: a row has %d cells, 10 expected", line_no,
                (int)row.size());
        return false;
      }
      for (int x = 0; x < 10; x++) {
        int code = design_char_code(row[x]);
        if (code < 0) {
          set_level_error(err, err_size, "line %d: unknown cell '%c' in column %d", line_no, row[x],
                  x + 1);
          return false;
        }
        // The text runs row by row, but the board is indexed column first.
        level.cells[x][y] = code;
      }
    }
    (*count)++;
  }
  return true;
}

// Ten rows of ten cells and a line break make 110 characters; the closing NUL goes into out[110].
void format_design_rows(const Board cells, char out[111]) {
  int i = 0;
  for (int y = 0; y < 10; y++) {
    for (int x = 0; x < 10; x++) out[i++] = code_design_char(cells[x][y]);
    out[i++] = '\n';
  }
  out[i] = 0;
}

void set_level_error(char* err, int err_size, const char* fmt, ...) {
  if (!err || err_size <= 0) return;
  va_list args;
  va_start(args, fmt);
  vsnprintf(err, err_size, fmt, args);
  va_end(args);
}

// The lines of a text, each without its line break.
static std::vector<std::string> text_lines(const char* text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (text[pos]) lines.push_back(line_at(text, &pos));
  return lines;
}

// Lines [from, to) of `lines` without blank lines at either end, each ended by '\n'.
static std::string trimmed_block(const std::vector<std::string>& lines, int from, int to) {
  // blank_or_comment accepts comments too, so the search for '#' keeps those and drops only
  // whitespace lines. Blank lines inside the block stay.
  while (from < to && blank_or_comment(lines[from]) && lines[from].find('#') == std::string::npos)
    from++;
  while (to > from && blank_or_comment(lines[to - 1]) &&
         lines[to - 1].find('#') == std::string::npos)
    to--;
  std::string block;
  for (int i = from; i < to; i++) block += lines[i] + "\n";
  return block;
}

static bool is_blank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

bool split_level_text(const char* text, LevelText* out, char* err, int err_size) {
  LevelDesign designs[LEVEL_COUNT];
  int count = 0;
  // On a fault out is left untouched.
  if (!parse_designs(text, designs, LEVEL_COUNT, &count, err, err_size)) return false;
  std::vector<std::string> lines = text_lines(text);
  out->levels.assign(designs, designs + count);
  out->leads.clear();
  out->preamble.clear();
  int block_end = 0;  // index of the line after the previous level's rows
  for (int l = 0; l < count; l++) {
    int header = designs[l].line - 1;
    int from = block_end;
    // With the lines "# Pack", "", "# Easy", "level 1", header is 3 and split stops at 2: "# Pack"
    // becomes the preamble and "# Easy" the lead.
    if (l == 0) {
      // The first level's own comment starts after the last blank line above it.
      int split = header;
      while (split > 0 && !is_blank(lines[split - 1])) split--;
      out->preamble = trimmed_block(lines, 0, split);
      from = split;
    }
    out->leads.push_back(trimmed_block(lines, from, header));
    // One header line and ten rows.
    block_end = header + 11;
  }
  out->epilogue = trimmed_block(lines, block_end, (int)lines.size());
  if (count == 0) out->preamble = trimmed_block(lines, 0, (int)lines.size());
  return true;
}

std::string join_level_text(const LevelText& text) {
  std::string out = text.preamble;
  for (size_t l = 0; l < text.levels.size(); l++) {
    if (!out.empty()) out += "\n";
    if (l < text.leads.size()) out += text.leads[l];
    const LevelDesign& level = text.levels[l];
    // Numbered by position, not by level.number, so the result counts 1, 2, 3... even after levels
    // were moved or removed.
    out += "level " + std::to_string(l + 1);
    if (level.name[0]) out += std::string(": ") + level.name;
    out += "\n";
    char rows[111];
    format_design_rows(level.cells, rows);
    out += rows;
  }
  if (!text.epilogue.empty()) out += (out.empty() ? "" : "\n") + text.epilogue;
  return out;
}
