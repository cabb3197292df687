// Level designs: parsing the readable level file, compiling it into the game's
// level file, and reading level files back.
#include "tools/common/level_design.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A cell code is its character's index here, so the order is part of both file formats: '.' is 0,
// '9' is 9, '>' is 10, 'S' is 14, 'A' is 16 and 'c' is 21. Moving a character changes what
// existing designs compile to.
const char kLegend[] = ".123456789>^<vSGABCabc";  // index = cell code

// Callers may pass no buffer: the message is then dropped and only their false return tells of the
// fault. Long messages are cut to fit and stay terminated.
void set_err(char* err, int err_size, const char* fmt, ...) {
  if (!err || err_size <= 0) return;
  va_list args;
  va_start(args, fmt);
  vsnprintf(err, err_size, fmt, args);
  va_end(args);
}

// Binary mode keeps every byte as stored, including zeros and CRs. An empty file succeeds with an
// empty string, so callers that need content test for it.
bool read_whole_file(const char* path, std::string* out) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  out->clear();
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  fclose(f);
  return true;
}

// One line of text without its line break (a CR before the LF is dropped too).
std::string line_at(const char* text, size_t* pos) {
  size_t start = *pos;
  while (text[*pos] && text[*pos] != '\n') (*pos)++;
  size_t end = *pos;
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
  // strtol leaves end at the first character after the digits. For "level 7: Bridge" n is 7, end
  // stands on the colon, and the name becomes "Bridge". If end has not moved there was no number.
  long n = strtol(p, &end, 10);
  if (end == p || n < 1 || n > 999) return false;
  *number = (int)n;
  while (*end == ' ') end++;
  if (*end == ':') {
    end++;
    while (*end == ' ') end++;
  } else if (*end) {
    // Text after the number needs the colon, so "level 7 Bridge" is refused.
    return false;
  }
  *name = end;
  while (!name->empty() && (name->back() == ' ' || name->back() == '\t')) name->pop_back();
  return true;
}

}  // namespace

int design_char_code(char c) {
  // strchr also finds the terminating zero, which would turn '\0' into code 22, so it is ruled out
  // first.
  const char* p = c ? strchr(kLegend, c) : nullptr;
  return p ? (int)(p - kLegend) : -1;
}

char code_design_char(int code) {
  if (code < 0 || code > CELL_TELEPORT_3B) return '?';
  return kLegend[code];
}

// *count rises only once all ten rows of a level are read. After a failure it tells how many
// levels are complete, and the entry after them may be half filled.
bool parse_designs(const char* text, LevelDesign* levels, int max_levels, int* count,
                   char* err, int err_size) {
  size_t pos = 0;
  int line_no = 0;
  *count = 0;
  while (text[pos]) {
    std::string line = line_at(text, &pos);
    line_no++;
    // Blank and comment lines are skipped only between levels. Inside a level the next ten lines
    // are all taken as rows.
    if (blank_or_comment(line)) continue;
    int number;
    std::string name;
    if (!parse_header(line, &number, &name)) {
      set_err(err, err_size, "line %d: expected \"level N: name\", found \"%.40s\"", line_no,
              line.c_str());
      return false;
    }
    // This catches gaps, repeats and swapped levels alike: after two levels only number 3 passes.
    if (number != *count + 1) {
      set_err(err, err_size, "line %d: level %d where level %d was expected", line_no, number,
              *count + 1);
      return false;
    }
    // Must come before the entry is touched, since levels has room for max_levels only.
    if (*count >= max_levels) {
      set_err(err, err_size, "line %d: more than %d levels", line_no, max_levels);
      return false;
    }
    LevelDesign& level = levels[*count];
    // Clears row and column 10 too, which the row loop below never writes.
    memset(&level, 0, sizeof level);
    level.number = number;
    level.line = line_no;
    snprintf(level.name, sizeof level.name, "%s", name.c_str());
    for (int y = 0; y < 10; y++) {
      // The missing row would stand on the line after the last one read, hence line_no + 1.
      if (!text[pos]) {
        set_err(err, err_size, "line %d: level %d ends after %d of its 10 rows", line_no + 1,
                number, y);
        return false;
      }
      std::string row = line_at(text, &pos);
      line_no++;
      while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
      if (row.size() != 10) {
        set_err(err, err_size, "line %d: a row has 10 cells, this one %d", line_no,
                (int)row.size());
        return false;
      }
      for (int x = 0; x < 10; x++) {
        int code = design_char_code(row[x]);
        if (code < 0) {
          set_err(err, err_size, "line %d: unknown cell '%c' in column %d", line_no, row[x],
                  x + 1);
          return false;
        }
        // The column in the text is the first index and the row the second.
        level.cells[x][y] = code;
      }
    }
    (*count)++;
  }
  return true;
}

bool read_design_file(const char* path, LevelDesign* levels, int max_levels, int* count,
                      char* err, int err_size) {
  std::string text;
  if (!read_whole_file(path, &text)) {
    set_err(err, err_size, "cannot read %s", path);
    return false;
  }
  // parse_designs stops at the first zero byte, so without this test the rest of such a file would
  // be dropped silently.
  if (text.find('\0') != std::string::npos) {
    set_err(err, err_size, "%s is not a design text", path);
    return false;
  }
  return parse_designs(text.c_str(), levels, max_levels, count, err, err_size);
}

bool compile_levels(const char* design_path, unsigned char out[3000], char* err,
                    int err_size) {
  // Static keeps thirty designs off the stack, but all calls share the array.
  static LevelDesign levels[LEVEL_COUNT];
  int count = 0;
  if (!read_design_file(design_path, levels, LEVEL_COUNT, &count, err, err_size)) return false;
  if (count != LEVEL_COUNT) {
    set_err(err, err_size, "%s holds %d levels, the game needs %d", design_path, count,
            LEVEL_COUNT);
    return false;
  }
  // Reached only after every check on the file, so a failed compile leaves out untouched. The cell
  // at x 3, y 4 of the second level goes to byte 1 * 100 + 4 * 10 + 3 = 143.
  for (int l = 0; l < LEVEL_COUNT; l++)
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) out[l * 100 + y * 10 + x] = (unsigned char)levels[l].cells[x][y];
  return true;
}

void boards_from_bytes(const unsigned char bytes[3000], Board boards[30]) {
  for (int l = 0; l < LEVEL_COUNT; l++) {
    // The file has 10 by 10 cells and a board 11 by 11, so the extra row and column must be
    // cleared here.
    memset(boards[l], 0, sizeof(Board));
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) boards[l][x][y] = (signed char)bytes[l * 100 + y * 10 + x];
  }
}

bool read_level_file(const char* path, Board boards[30], char* err, int err_size) {
  std::string data;
  if (!read_whole_file(path, &data)) {
    set_err(err, err_size, "cannot read %s", path);
    return false;
  }
  // The padding below repeats the last byte, which an empty file does not have.
  if (data.empty()) {
    set_err(err, err_size, "%s is empty", path);
    return false;
  }
  unsigned char bytes[LEVEL_BYTES];
  // A file of 5 bytes fills positions 5 to 2999 with its byte 4; bytes beyond 3000 are ignored.
  for (int i = 0; i < LEVEL_BYTES; i++)
    bytes[i] = (unsigned char)data[(size_t)i < data.size() ? i : data.size() - 1];
  boards_from_bytes(bytes, boards);
  return true;
}

bool read_any_level_file(const char* path, Board boards[30], int* count, char* err,
                         int err_size) {
  std::string data;
  if (!read_whole_file(path, &data)) {
    set_err(err, err_size, "cannot read %s", path);
    return false;
  }
  // The level file holds raw cell codes, mostly zero bytes; a design is text.
  bool binary = false;
  // Codes 9, 10 and 13 look like tab, LF and CR and prove nothing, but one other byte below 32
  // settles it. An empty file counts as text and gives zero levels.
  for (unsigned char c : data)
    if (c < 32 && c != '\n' && c != '\r' && c != '\t') binary = true;
  if (binary) {
    *count = LEVEL_COUNT;
    return read_level_file(path, boards, err, err_size);
  }
  static LevelDesign levels[LEVEL_COUNT];
  if (!parse_designs(data.c_str(), levels, LEVEL_COUNT, count, err, err_size)) return false;
  // Boards from *count on keep what they held before.
  for (int l = 0; l < *count; l++) memcpy(boards[l], levels[l].cells, sizeof(Board));
  return true;
}

bool check_level_design(const Board cells, char* err, int err_size) {
  int counts[CELL_TELEPORT_3B + 1] = {0};
  for (int x = 0; x < 11; x++)
    for (int y = 0; y < 11; y++) {
      int code = cells[x][y];
      // Comes first because the code is used as an index into counts below.
      if (code < 0 || code > CELL_TELEPORT_3B) {
        set_err(err, err_size, "unknown cell code %d at (%d, %d)", code, x, y);
        return false;
      }
      if ((x == 10 || y == 10) && code != CELL_EMPTY) {
        set_err(err, err_size, "cell outside the board at (%d, %d)", x, y);
        return false;
      }
      counts[code]++;
    }
  if (counts[CELL_START] != 1) {
    set_err(err, err_size, "%d start cells, one wanted", counts[CELL_START]);
    return false;
  }
  if (counts[CELL_GOAL] != 1) {
    set_err(err, err_size, "%d goal cells, one wanted", counts[CELL_GOAL]);
    return false;
  }
  // A pair may be absent or have one cell of each kind; 1 and 0, or 2 and 2, both fail.
  for (int code = CELL_TELEPORT_1A; code <= CELL_TELEPORT_3A; code++) {
    int partner = teleport_partner(code);
    if (counts[code] > 1 || counts[partner] > 1 || counts[code] != counts[partner]) {
      set_err(err, err_size, "teleport pair %c/%c appears %d and %d times", code_design_char(code),
              code_design_char(partner), counts[code], counts[partner]);
      return false;
    }
  }
  return true;
}

// The size is ten rows of 11 characters with their line breaks, plus the final zero: 111.
void format_design_rows(const Board cells, char out[111]) {
  int i = 0;
  for (int y = 0; y < 10; y++) {
    for (int x = 0; x < 10; x++) out[i++] = code_design_char(cells[x][y]);
    out[i++] = '\n';
  }
  out[i] = 0;
}
