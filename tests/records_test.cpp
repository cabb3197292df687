// SPDX-License-Identifier: GPL-3.0-or-later
// records.txt as whole-program runs write it: a line a level won with the
// fewest moves made on the way (undone moves counted, undo and redo not), the
// hint, the best time in play; kept when a play does no better and then not
// written again; a failure to save said once; a malformed file reported and
// never saved over; the record of a level whose cells changed dropped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>
#include "game/level.h"
#include "game/records.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

// Level 1 a row S 1 1 G (par 3), every other level a start beside the goal.
std::string small_levels() {
  std::string levels(3000, 0);
  levels[0] = CELL_START;
  levels[1] = 1;
  levels[2] = 1;
  levels[3] = CELL_GOAL;
  for (int n = 1; n < 30; n++) {
    levels[n * 100] = CELL_START;
    levels[n * 100 + 1] = CELL_GOAL;
  }
  return levels;
}

// The key of a level given as the bytes of level.txt.
unsigned key_of(const std::string& levels, int n) {
  Board b = {};
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) b[x][y] = levels[(n - 1) * 100 + y * 10 + x];
  return level_key(b);
}

std::string record_line(int level, unsigned key, int moves, int hint, int tenths) {
  char line[64];
  snprintf(line, sizeof line, "%d %08x %d %d %d", level, key, moves, hint, tenths);
  return line;
}

// The lines of records.txt that are not comments.
std::vector<std::string> records_in(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl - start);
    if (!line.empty() && line[0] != '#') lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

const int kLevelStart = 44;   // "Continue" chosen
const int kFirstMove = kLevelStart + 170;

// "Continue" into level 1, then the keys ("right", "u", ...) 10 frames apart.
struct Play {
  std::vector<const char*> keys;
  int end;  // the frame after the win
};
Play play(std::vector<const char*> keys) {
  return Play{keys, kFirstMove + 10 * (int)keys.size() + 10};
}
std::string script_of(const Play& p) {
  Script s;
  s.tap_key(40, "down");
  s.tap_key(kLevelStart, "return");
  int f = kFirstMove;
  for (const char* k : p.keys) {
    s.tap_key(f, k);
    f += 10;
  }
  s.end(p.end);
  return s.text();
}

// Tenths of a second in play: the play frames of level 1 at 20 a second. With
// fade effects off play runs in every frame the trace shows in "faza6", and
// in the winning frame, which the trace shows as the next level's.
int tenths_in_play(const ProgramRun& run) {
  int frames = 1;
  for (const TraceLine& t : run.trace)
    if (t.level == 1 && t.screen == "gra" && t.phase == "faza6") frames++;
  return frames * 50 / 100;
}

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    media.write("level.txt", levels);
    media.write("cont.tll", "1");
    media.write("opt.tll", "5 8 0 1 1");
  }
  ProgramRun run(const Play& p) {
    media.write("cont.tll", "1");
    ProgramRun r = run_program(media, script_of(p));
    EXPECT_EQ(r.status, 0) << r.err;
    const TraceLine* after = at_frame(r.trace, p.end - 1);
    EXPECT_TRUE(after && after->level == 2) << "level 1 was won";
    return r;
  }
  TempMedia media;
  std::string levels = small_levels();
};

struct Counted {
  const char* what;
  std::vector<const char*> keys;
  int moves, hint;
};

TEST_F(Records, AWinIsWrittenWithEveryMoveMadeTheHintAndTheTime) {
  const Counted cases[] = {
      {"straight", {"right", "right", "right"}, 3, 0},
      {"an undone move counts", {"right", "u", "right", "right", "right"}, 4, 0},
      {"a redo is no move", {"right", "right", "u", "y", "right"}, 3, 0},
      {"with the hint", {"h", "right", "right", "right"}, 3, 1},
  };
  for (const Counted& c : cases) {
    SCOPED_TRACE(c.what);
    media.remove("records.txt");
    ProgramRun r = run(play(c.keys));
    std::string text = media.read("records.txt");
    EXPECT_EQ(text.rfind("# ", 0), 0u) << "a header says what the columns mean";
    std::vector<std::string> lines = records_in(text);
    ASSERT_EQ(lines.size(), 1u) << text;
    EXPECT_EQ(lines[0], record_line(1, key_of(levels, 1), c.moves, c.hint, tenths_in_play(r)));
  }
}

TEST_F(Records, AWorsePlayKeepsTheRecordAndLeavesTheFileAlone) {
  run(play({"right", "right", "right"}));
  std::string best = media.read("records.txt");
  struct stat before, after;
  ASSERT_EQ(stat(media.path("records.txt").c_str(), &before), 0);
  // More moves, and slower: nothing better, nothing written.
  run(play({"right", "u", "right", "u", "right", "right", "right"}));
  ASSERT_EQ(stat(media.path("records.txt").c_str(), &after), 0);
  EXPECT_EQ(media.read("records.txt"), best);
  EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged record is not saved again";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // As few moves without the hint beats a win that used it.
  media.write("records.txt", "# old\n" + record_line(1, key_of(levels, 1), 3, 1, 1) + "\n");
  run(play({"right", "right", "right"}));
  EXPECT_EQ(records_in(media.read("records.txt")),
            std::vector<std::string>{record_line(1, key_of(levels, 1), 3, 0, 1)});
}

TEST_F(Records, AMalformedFileIsReportedAndNeverSavedOver) {
  struct Bad {
    std::string text;
    int line;  // the first that is no record, after the two of "# mine" and a blank
  } const bad[] = {
      {"garbage\n", 3},
      {"1 0000abcd 3 0\n", 3},                       // a column short
      {"1 abcd 3 0 10\n", 3},                        // a key of four digits
      {"31 0000abcd 3 0 10\n", 3},                   // no such level
      {"1 0000abcd 3 2 10\n", 3},                    // hint neither 0 nor 1
      {"1 0000abcd 3 0 10\n1 0000abcd 4 0 10\n", 4},  // a level twice
      {"1 0000abcd 3 0 10 7\n", 3},                  // a column too many
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    media.write("records.txt", "# mine\n\n" + b.text);
    ProgramRun r = run(play({"right", "right", "right"}));
    EXPECT_EQ(media.read("records.txt"), "# mine\n\n" + b.text);
    EXPECT_EQ(count_of(r.err, "records.txt"), 1) << r.err;
    EXPECT_NE(r.err.find("line " + std::to_string(b.line)), std::string::npos) << r.err;
  }
}

TEST_F(Records, TheRecordOfAChangedLevelDoesNotCarryOver) {
  std::string other = levels;
  other[5 * 10 + 5] = 1;  // a cell more somewhere on level 1
  ASSERT_NE(key_of(other, 1), key_of(levels, 1));
  // A record of 1 move on the old level 1, and one of level 2 as it still is.
  media.write("records.txt", record_line(1, key_of(other, 1), 1, 0, 1) + "\n" +
                                 record_line(2, key_of(levels, 2), 1, 0, 9) + "\n");
  ProgramRun r = run(play({"right", "u", "right", "right", "right"}));
  EXPECT_EQ(records_in(media.read("records.txt")),
            (std::vector<std::string>{record_line(1, key_of(levels, 1), 4, 0, tenths_in_play(r)),
                                      record_line(2, key_of(levels, 2), 1, 0, 9)}));
}

// Nowhere to save (a read-only media folder, no HOME): said once for all the
// files and levels, the records file as it was, and play goes on.
TEST_F(Records, AFailedSaveIsSaidOnceAndKeepsTheRecordsAsTheyWere) {
  const std::string kept = record_line(2, key_of(levels, 2), 1, 0, 9) + "\n";
  media.write("records.txt", kept);
  std::string program = media.root() + "/quindle";
  std::error_code ec;
  std::filesystem::copy_file(QUINDLE_BIN, program, ec);
  ASSERT_FALSE(ec) << ec.message();
  chmod(program.c_str(), 0755);
  give_to_unprivileged(media.root());
  chmod(media.dir().c_str(), 0555);
  Script s;
  s.tap_key(40, "down");
  s.tap_key(kLevelStart, "return");
  for (int i = 0; i < 3; i++) s.tap_key(kFirstMove + 10 * i, "right");
  int next = kFirstMove + 20 + 7;
  s.tap_key(next + 170, "right");  // level 2 too, faster than its record
  s.end(next + 170 + 20);
  write_file_text(media.root() + "/script.txt", s.text());
  ProgramRun r = run_program_raw({"--media", media.dir(), "--script", media.root() + "/script.txt",
                                  "--trace", media.root() + "/trace.txt"},
                                 media.root(), 600, program.c_str(), {"HOME=", "XDG_DATA_HOME="},
                                 true);
  chmod(media.dir().c_str(), 0755);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count_of(r.err, "Couldn't save"), 1) << r.err;
  std::vector<TraceLine> trace = parse_trace(read_file_text(media.root() + "/trace.txt"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().level, 3) << "two levels won";
  EXPECT_EQ(media.read("records.txt"), kept);
}

}  // namespace
