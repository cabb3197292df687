// Where the whole program keeps the level reached and the options: the media
// folder of a build-folder run, the user's data folder when the media folder
// cannot be written, the folder of --data; and what it does when it cannot
// read or write them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "game/level.h"
#include "tests/support/program.h"
#include "tests/support/script_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

// Every level a start with the goal to its right: one move completes it.
std::string one_move_levels() {
  std::string levels(3000, 0);
  for (int n = 0; n < 30; n++) {
    levels[n * 100] = CELL_START;
    levels[n * 100 + 1] = CELL_GOAL;
  }
  return levels;
}

// "Continue" from the menu, the level's one move, a few frames of the next.
const int kLevelStart = 44;
const int kNextLevel = kLevelStart + 170 + 7;
std::string continue_one_level() {
  Script s;
  s.tap_key(40, "down");
  s.tap_key(kLevelStart, "return");
  s.tap_key(kLevelStart + 170, "right");
  s.end(kNextLevel + 5);
  return s.text();
}

// Each file of a folder with its bytes, mode and change time: "unchanged" is
// all of it.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    struct stat st;
    lstat(e.path().c_str(), &st);
    files[e.path().filename()] = read_file_text(e.path()) + "|" + std::to_string(st.st_mode) +
                                 "|" + std::to_string(st.st_mtim.tv_sec) + "." +
                                 std::to_string(st.st_mtim.tv_nsec) + "|" +
                                 std::to_string(st.st_ino);
  }
  return files;
}

std::vector<std::string> lines_with(const std::string& text, const std::string& word) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? nl : nl - start);
    if (line.find(word) != std::string::npos) found.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return found;
}

// A copy of the program beside a media copy (a build folder's layout), in a
// folder the unprivileged user may enter; the media folder itself read-only.
class ReadOnlyMedia {
 public:
  ReadOnlyMedia() {
    media.write("level.txt", one_move_levels());
    media.write("cont.tll", "1");
    program = media.root() + "/quindle";
    std::error_code ec;
    fs::copy_file(QUINDLE_BIN, program, ec);
    EXPECT_FALSE(ec) << ec.message();
    chmod(program.c_str(), 0755);
    give_to_unprivileged(media.root());
    home = media.root() + "/home";
    mkdir(home.c_str(), 0755);
    give_to_unprivileged(home);
    chmod(media.dir().c_str(), 0555);
  }
  ~ReadOnlyMedia() { chmod(media.dir().c_str(), 0755); }
  ProgramRun run(const std::string& script, const std::vector<std::string>& env,
                 const std::vector<std::string>& args = {}) {
    write_file_text(media.root() + "/script.txt", script);
    std::vector<std::string> all = {"--script", media.root() + "/script.txt", "--trace",
                                    media.root() + "/trace.txt"};
    all.insert(all.end(), args.begin(), args.end());
    ProgramRun r = run_program_raw(all, media.root(), 120, program.c_str(), env, true);
    r.trace_text = read_file_text(media.root() + "/trace.txt");
    r.trace = parse_trace(r.trace_text, &r.trace_ok);
    return r;
  }
  TempMedia media;
  std::string program, home;
};

TEST(Saves, ReadOnlyMediaFolderSavesInTheUsersDataFolderAndContinuesFromIt) {
  ReadOnlyMedia m;
  auto before = snapshot(m.media.dir());
  struct Case { const char* label; std::vector<std::string> env; std::string folder; } cases[] = {
      {"HOME", {"HOME=" + m.home, "XDG_DATA_HOME="}, m.home + "/.local/share/quindle/"},
      {"XDG_DATA_HOME", {"HOME=" + m.home, "XDG_DATA_HOME=" + m.home + "/xdg"},
       m.home + "/xdg/quindle/"},
  };
  for (const Case& c : cases) {
    for (int level = 1; level <= 2; level++) {
      SCOPED_TRACE(std::string(c.label) + " run " + std::to_string(level));
      ProgramRun run = m.run(continue_one_level(), c.env);
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(lines_with(run.err, ".tll").size(), 0u) << run.err;
      const TraceLine* t = at_frame(run.trace, kLevelStart);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->level, level) << "continues from the user's save";
      EXPECT_EQ(read_file_text(c.folder + "cont.tll"), std::to_string(level + 1));
    }
    EXPECT_EQ(read_file_text(c.folder + "opt.tll"), "5 8 0 0 1");
    struct stat st;
    ASSERT_EQ(stat(c.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  EXPECT_EQ(snapshot(m.media.dir()), before) << "the media folder is only read";
}

// Nowhere to write: the game says so once, plays on and ends as usual, and
// nothing is changed.
TEST(Saves, NoWritableFolderIsSaidOnceAndTheGamePlaysOn) {
  ReadOnlyMedia m;
  std::string locked_home = m.media.root() + "/locked";
  mkdir(locked_home.c_str(), 0555);
  auto before = snapshot(m.media.dir());
  struct Case { const char* label; std::vector<std::string> env; const char* names; } cases[] = {
      {"HOME not set", {"HOME=", "XDG_DATA_HOME="}, "HOME"},
      {"HOME read-only", {"HOME=" + locked_home, "XDG_DATA_HOME="}, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Script s;
    s.tap_key(40, "down");
    s.tap_key(kLevelStart, "return");
    // Three levels: the same failure is not said again.
    for (int n = 0; n < 3; n++) s.tap_key(kLevelStart + 170 + n * (170 + 7), "right");
    s.end(kLevelStart + 3 * (170 + 7) + 5);
    ProgramRun run = m.run(s.text(), c.env);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = lines_with(run.err, ".tll");
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("cont.tll"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.names), std::string::npos) << lines[0];
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back().level, 4) << "three levels played";
    EXPECT_TRUE(fs::is_empty(locked_home));
  }
  EXPECT_EQ(snapshot(m.media.dir()), before);
}

TEST(Saves, DataOptionChoosesTheFolder) {
  TempMedia media;
  media.write("level.txt", one_move_levels());
  media.write("cont.tll", "1");
  auto before = snapshot(media.dir());
  std::string data = media.root() + "/saves/here";
  for (int level = 1; level <= 2; level++) {
    ProgramRun run = run_program(media, continue_one_level(), {"--data", data});
    ASSERT_EQ(run.status, 0) << run.err;
    const TraceLine* t = at_frame(run.trace, kLevelStart);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->level, level);
    EXPECT_EQ(read_file_text(data + "/cont.tll"), std::to_string(level + 1));
  }
  EXPECT_EQ(snapshot(media.dir()), before) << "a writable media folder is left alone too";
}

// The reported fault: a cont.tll that could not be read counted as missing and
// the next level completed wrote 2 over the level reached, 25.
TEST(Saves, AnUnreadableProgressFileIsNeverSavedOver) {
  ReadOnlyMedia m;
  chmod(m.media.dir().c_str(), 0755);
  give_to_unprivileged(m.media.dir());
  m.media.write("cont.tll", "25");
  chmod(m.media.path("cont.tll").c_str(), 0);
  Script s;
  s.tap_key(40, "return");  // "New game"
  s.tap_key(40 + 170, "right");
  s.end(40 + 170 + 7 + 5);
  ProgramRun run = m.run(s.text(), {"HOME=" + m.home});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = lines_with(run.err, ".tll");
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_NE(lines[0].find("cont.tll"), std::string::npos);
  EXPECT_NE(lines[0].find("will not save over it"), std::string::npos);
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back().level, 2) << "the game plays on";
  chmod(m.media.path("cont.tll").c_str(), 0644);
  EXPECT_EQ(m.media.read("cont.tll"), "25");
  EXPECT_TRUE(fs::is_empty(m.home)) << "nor saved elsewhere";
}

}  // namespace
