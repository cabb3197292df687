// SPDX-License-Identifier: GPL-3.0-or-later
// Records against par, in records.txt of the save folder.
#include "game/records.h"
#include <cstdio>
#include <cstring>
#include "app/settings.h"
#include "game/level.h"
#include "game/solver.h"

// Keeps the best result of each level, indexed by level number with slot 0 unused, and compares it
// with the solver's par. read_records fills the table from the save file, note_win merges the
// finished tally into it and rewrites the file when something changed, and level_state turns a
// record and its par into what the map shows. Records and cached pars both carry level_key, so
// changed cells make either one stale.
LevelRecord records[31];
PlayTally tally;

namespace {

SaveFile records_file = {"records.txt", false, ""};
const char* const kHeader =
    "# Quindle records, a line a level won: the level's number, its key (a checksum\n"
    "# of its cells: the record of a level that changed is dropped), the fewest moves\n"
    "# made on the way to a win (undone moves count too), 1 when that win used the\n"
    "# hint, and the best time in play in tenths of a second.\n";

// known tells a par of 0, meaning no solution was found, from one not yet worked out.
struct Par {
  unsigned key;
  int moves;
  bool known;
};
Par pars[31];

bool parse_line(const char* line, int* level, LevelRecord* r) {
  char extra;
  unsigned key;
  int moves, hint, tenths, used = 0;
  // %n is not counted in the result, so five means that all the values were read; used then marks
  // where they ended.
  if (sscanf(line, "%d %8x %d %d %d%n", level, &key, &moves, &hint, &tenths, &used) != 5)
    return false;
  // Anything but whitespace after the fifth value spoils the line.
  if (sscanf(line + used, " %c", &extra) == 1) return false;
  // The key is written as eight hex digits; fewer would be another file's.
  const char* k = line;
  while (*k == ' ') k++;
  while (*k >= '0' && *k <= '9') k++;
  if (*k != ' ' || strspn(k + 1, "0123456789abcdefABCDEF") != 8) return false;
  if (*level < 1 || *level > 30 || moves < 1 || moves > 100000 || (hint != 0 && hint != 1) ||
      tenths < 0)
    return false;
  *r = LevelRecord{true, key, moves, hint, tenths};
  return true;
}

// Reads the text's records over the empty table; false at the first line that
// is no record (or a level given twice), with its number.
bool parse_records(char* text, LevelRecord out[31], int* bad_line) {
  int n = 0;
  for (char* line = text; *line;) {
    char* end = strchr(line, '\n');
    if (end) *end = 0;
    n++;
    if (line[0] != '#' && line[strspn(line, " \r\t")] != 0) {
      int level;
      LevelRecord r;
      // parse_line comes first because it proves level to be 1 to 30 before it indexes out. The
      // won test catches duplicates, so out must start zeroed.
      if (!parse_line(line, &level, &r) || out[level].won) {
        *bad_line = n;
        return false;
      }
      out[level] = r;
    }
    if (!end) break;
    line = end + 1;
  }
  return true;
}

void save_records() {
  char text[4096];
  size_t used = (size_t)snprintf(text, sizeof text, "%s", kHeader);
  // snprintf returns the length it wanted, which may pass the buffer's end; testing used keeps the
  // remaining size from wrapping around.
  for (int n = 1; n <= 30 && used < sizeof text; n++) {
    const LevelRecord& r = records[n];
    if (!r.won) continue;
    used += (size_t)snprintf(text + used, sizeof text - used, "%d %08x %d %d %d\n", n, r.key,
                             r.moves, r.hint, r.tenths);
  }
  write_save_file(records_file, text);
}

}  // namespace

unsigned level_key(const Board level) {
  unsigned h = 2166136261u;  // FNV-1a over the hundred cells, row by row
  // The order of the cells is part of the key: another order would give other keys, and the saved
  // records would be dropped.
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) {
      h ^= (unsigned)(level[x][y] & 0xff);
      h *= 16777619u;
    }
  return h;
}

int level_par(int n) {
  if (n < 1 || n > 30) return 0;
  Board b;
  level_board(n, b);
  unsigned key = level_key(b);
  Par& p = pars[n];
  if (!p.known || p.key != key) {
    SolveResult* result = new SolveResult;
    // A search that hits its limit of positions also gives 0, and it is cached, so it is not
    // repeated until the cells change.
    p = Par{key, solve_level(b, result, 2000000) && result->solvable ? result->length : 0, true};
    delete result;
  }
  return p.moves;
}

void read_records() {
  memset(records, 0, sizeof records);
  char text[4096];
  if (!read_save_file(records_file, text, sizeof text)) return;
  if (strlen(text) >= sizeof text - 1) {
    fprintf(stderr, "records.txt is too large to be a records file; it is kept as it is and "
                    "no records are saved\n");
    records_file.keep_off = true;
    return;
  }
  // Parsed into a table of its own, so a bad line far down leaves records empty rather than half
  // filled.
  LevelRecord read[31] = {};
  int bad_line = 0;
  if (!parse_records(text, read, &bad_line)) {
    fprintf(stderr, "records.txt: line %d is not a record (level, key, moves, hint, time); "
                    "the file is kept as it is and no records are saved\n", bad_line);
    records_file.keep_off = true;
    return;
  }
  // A record of a level whose cells changed since is not that level's.
  for (int n = 1; n <= 30; n++) {
    Board b;
    level_board(n, b);
    if (read[n].won && read[n].key == level_key(b)) records[n] = read[n];
  }
}

void note_win(int level) {
  if (level < 1 || level > 30) return;
  Board b;
  level_board(level, b);
  LevelRecord& r = records[level];
  LevelRecord before = r;
  // Whole tenths, rounded down: 27560 ms become 275.
  int tenths = tally.millis / 100;
  if (!r.won || r.key != level_key(b)) {
    r = LevelRecord{true, level_key(b), tally.moves, tally.hint ? 1 : 0, tenths};
  } else {
    // Moves and hint change together, as they describe one win: 41 moves without the hint replace
    // 41 with it. The time is judged apart and may come from another win.
    if (tally.moves < r.moves || (tally.moves == r.moves && !tally.hint && r.hint)) {
      r.moves = tally.moves;
      r.hint = tally.hint ? 1 : 0;
    }
    if (tenths < r.tenths) r.tenths = tenths;
  }
  // A save that failed before is tried again with the next win.
  if (memcmp(&before, &r, sizeof r) != 0 || records_file.owed[0]) save_records();
}

int level_state(int n, int reached) {
  if (n > reached) return LEVEL_LOCKED;
  const LevelRecord& r = records[n];
  if (!r.won) return LEVEL_OPEN;
  int par = level_par(n);
  // A par of 0 cannot make a level clean, however few the moves.
  return par > 0 && r.moves <= par && r.hint == 0 ? LEVEL_CLEAN : LEVEL_SOLVED;
}
