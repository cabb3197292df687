// SPDX-License-Identifier: GPL-3.0-or-later
// Level designs: parsing the readable level file, compiling it into the game's
// level file, and reading level files back.
#include "tools/common/level_design.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// False means only that the file could not be opened. An empty file gives true and an empty
// string, so callers that need content test for it themselves. Binary mode keeps zero bytes and
// line ends as they are on disk.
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

}  // namespace

bool read_design_file(const char* path, LevelDesign* levels, int max_levels, int* count,
                      char* err, int err_size) {
  std::string text;
  if (!read_whole_file(path, &text)) {
    set_level_error(err, err_size, "cannot read %s", path);
    return false;
  }
  // parse_designs gets a C string, which ends at the first zero byte. Without this test, whatever
  // follows such a byte would be dropped silently.
  if (text.find('\0') != std::string::npos) {
    set_level_error(err, err_size, "%s is not a design text", path);
    return false;
  }
  return parse_designs(text.c_str(), levels, max_levels, count, err, err_size);
}

bool compile_levels(const char* design_path, unsigned char out[3000], char* err,
                    int err_size) {
  // The array is static, so it takes no stack space but is shared by all calls; two threads must
  // not compile at the same time.
  static LevelDesign levels[LEVEL_COUNT];
  int count = 0;
  if (!read_design_file(design_path, levels, LEVEL_COUNT, &count, err, err_size)) return false;
  if (count != LEVEL_COUNT) {
    set_level_error(err, err_size, "%s holds %d levels, the game needs %d", design_path, count,
            LEVEL_COUNT);
    return false;
  }
  // Boards are indexed column first, the file runs row by row: level 2, x 3, y 4 lands at 2*100 +
  // 4*10 + 3 = 243. Column 10 and row 10 of the board are not written.
  for (int l = 0; l < LEVEL_COUNT; l++)
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) out[l * 100 + y * 10 + x] = (unsigned char)levels[l].cells[x][y];
  return true;
}

void boards_from_bytes(const unsigned char bytes[3000], Board boards[30]) {
  for (int l = 0; l < LEVEL_COUNT; l++) {
    // The file has no bytes for column 10 and row 10, so they get their zeros here. The cast below
    // keeps the sign: byte 255 becomes -1, which check_level_design refuses.
    memset(boards[l], 0, sizeof(Board));
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) boards[l][x][y] = (signed char)bytes[l * 100 + y * 10 + x];
  }
}

bool read_level_file(const char* path, Board boards[30], char* err, int err_size) {
  std::string data;
  if (!read_whole_file(path, &data)) {
    set_level_error(err, err_size, "cannot read %s", path);
    return false;
  }
  // The padding below repeats the last byte, and an empty file has none: size() - 1 would wrap
  // around.
  if (data.empty()) {
    set_level_error(err, err_size, "%s is empty", path);
    return false;
  }
  unsigned char bytes[LEVEL_BYTES];
  // A file of 2500 bytes fills 2500 to 2999 with its byte 2499; anything past 3000 bytes is
  // ignored.
  for (int i = 0; i < LEVEL_BYTES; i++)
    bytes[i] = (unsigned char)data[(size_t)i < data.size() ? i : data.size() - 1];
  boards_from_bytes(bytes, boards);
  return true;
}

bool read_any_level_file(const char* path, Board boards[30], int* count, char* err,
                         int err_size) {
  std::string data;
  if (!read_whole_file(path, &data)) {
    set_level_error(err, err_size, "cannot read %s", path);
    return false;
  }
  // The level file holds raw cell codes, mostly zero bytes; a design is text.
  bool binary = false;
  // One control byte other than newline, return or tab makes the file binary. The unsigned type
  // keeps bytes from 128 up, such as UTF-8 letters, from looking negative and so below 32.
  for (unsigned char c : data)
    if (c < 32 && c != '\n' && c != '\r' && c != '\t') binary = true;
  if (binary) {
    *count = LEVEL_COUNT;
    return read_level_file(path, boards, err, err_size);
  }
  static LevelDesign levels[LEVEL_COUNT];
  if (!parse_designs(data.c_str(), levels, LEVEL_COUNT, count, err, err_size)) return false;
  // Only the first *count boards are filled; the others keep what the caller had in them.
  for (int l = 0; l < *count; l++) memcpy(boards[l], levels[l].cells, sizeof(Board));
  return true;
}

bool check_level_design(const Board cells, char* err, int err_size) {
  int counts[CELL_TELEPORT_3B + 1] = {0};
  for (int x = 0; x < 11; x++)
    for (int y = 0; y < 11; y++) {
      int code = cells[x][y];
      // This range test must come before the count, since the code is used as an index into
      // counts.
      if (code < 0 || code > CELL_TELEPORT_3B) {
        set_level_error(err, err_size, "unknown cell code %d at (%d, %d)", code, x, y);
        return false;
      }
      if ((x == 10 || y == 10) && code != CELL_EMPTY) {
        set_level_error(err, err_size, "cell outside the board at (%d, %d)", x, y);
        return false;
      }
      counts[code]++;
    }
  if (counts[CELL_START] != 1) {
    set_level_error(err, err_size, "%d start cells, one wanted", counts[CELL_START]);
    return false;
  }
  if (counts[CELL_GOAL] != 1) {
    set_level_error(err, err_size, "%d goal cells, one wanted", counts[CELL_GOAL]);
    return false;
  }
  // A pair may be absent (0 and 0) or complete (1 and 1); 1 and 0 fails, and so does 2 and 2.
  for (int code = CELL_TELEPORT_1A; code <= CELL_TELEPORT_3A; code++) {
    int partner = teleport_partner(code);
    if (counts[code] > 1 || counts[partner] > 1 || counts[code] != counts[partner]) {
      set_level_error(err, err_size, "teleport pair %c/%c appears %d and %d times", code_design_char(code),
              code_design_char(partner), counts[code], counts[partner]);
      return false;
    }
  }
  return true;
}
