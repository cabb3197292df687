// SPDX-License-Identifier: GPL-3.0-or-later
// Where the whole program keeps the level reached and the options: the media
// folder of a build-folder run, the user's data folder when the media folder
// cannot be written or the game is installed, the folder of --data; what it
// does when it cannot read or write them; and the installed game itself.
#include <gtest/gtest.h>
#include <SDL/SDL_image.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "game/level.h"
#include "game/pack.h"
#include "tests/support/installed.h"
#include "tests/support/held_frame.h"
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

// Each file of a folder (and below) with its bytes, mode and change time:
// "unchanged" is all of it.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    struct stat st;
    lstat(e.path().c_str(), &st);
    files[fs::relative(e.path(), dir)] = read_file_text(e.path()) + "|" + std::to_string(st.st_mode) +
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
  const std::string long_home = "/" + std::string(240, 'h');
  const std::string long_xdg = "/" + std::string(250, 'x');
  struct Case { const char* label; std::vector<std::string> env; std::string names; } cases[] = {
      {"HOME not set", {"HOME=", "XDG_DATA_HOME="}, "read-only and HOME is not set"},
      {"HOME read-only", {"HOME=" + locked_home, "XDG_DATA_HOME="}, "Permission denied"},
      {"HOME relative", {"HOME=rel/home", "XDG_DATA_HOME="},
       "read-only and HOME is not an absolute path: rel/home"},
      {"HOME too long", {"HOME=" + long_home, "XDG_DATA_HOME="},
       "HOME gives too long a folder name: " + long_home + "/.local/share/quindle/"},
      {"XDG_DATA_HOME too long", {"HOME=" + m.home, "XDG_DATA_HOME=" + long_xdg},
       "XDG_DATA_HOME gives too long a folder name: " + long_xdg + "/quindle/"},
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

// --- Saves that nothing can lose -------------------------------------------------

// The options every whole-program run below gets: media copy, script, trace.
std::vector<std::string> scripted(const TempMedia& media, const std::string& script,
                                  std::vector<std::string> more = {}) {
  write_file_text(media.root() + "/script.txt", script);
  std::vector<std::string> args = {"--media", media.dir(), "--script", media.root() + "/script.txt",
                                   "--trace", media.root() + "/trace.txt"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A kill right after a level was completed lost it: the new cont.tll waited
// half a second as a temporary file for its rename, which then stayed in the
// folder for good. Now the file is in place from the frame that saves it.
TEST(Saves, AKillRightAfterALevelKeepsItAndTheNextStartClearsCutSaves) {
  TempMedia media;
  media.write("level.txt", one_move_levels());
  media.write("cont.tll", "3");
  // The frame whose handler saves level 4, from a run of the same script.
  ProgramRun dry = run_program(media, continue_one_level());
  ASSERT_EQ(dry.status, 0) << dry.err;
  int saved = -1;
  for (const TraceLine& t : dry.trace)
    if (saved < 0 && t.level == 4) saved = t.frame;
  ASSERT_GT(saved, kLevelStart);
  for (int signal : {SIGKILL, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    media.write("cont.tll", "3");
    HeldFrame hold(media.root() + "/hold.bmp");
    Script s;
    s.tap_key(40, "down");
    s.tap_key(kLevelStart, "return");
    s.tap_key(kLevelStart + 170, "right");
    s.line(saved, "shot " + hold.path());
    s.end(saved + 200);
    BackgroundRun run(scripted(media, s.text()), media.root());
    ASSERT_TRUE(hold.wait(run)) << run.err();
    run.send(signal);
    run.stop(SIGKILL);
    EXPECT_EQ(media.read("cont.tll"), "4");
  }
  // What a kill between a save's temporary file and its rename leaves: gone
  // at the next start; files that only look alike stay.
  for (const char* name : {"cont.tll.Ab12Cd", "opt.tll.x9Y8z7", "cont.tll.bak", "opt.tll.Ab12Cd7"})
    media.write(name, "9");
  ProgramRun next = run_program(media, "3 end\n");
  ASSERT_EQ(next.status, 0) << next.err;
  for (const char* name : {"cont.tll.Ab12Cd", "opt.tll.x9Y8z7"})
    EXPECT_FALSE(media.exists(name)) << name;
  for (const char* name : {"cont.tll.bak", "opt.tll.Ab12Cd7"})
    EXPECT_TRUE(media.exists(name)) << name;
  EXPECT_EQ(media.read("cont.tll"), "4");
}

// Fills the disk under `folder` to its last byte with the file "filler";
// false when it cannot be made.
bool fill_disk(const std::string& folder) {
  FILE* filler = fopen((folder + "filler").c_str(), "wb");
  if (!filler) return false;
  std::string page(4096, 'x');
  while (fwrite(page.data(), 1, page.size(), filler) == page.size() && fflush(filler) == 0) {
  }
  fclose(filler);
  return true;
}

// A save that failed on a full disk was never tried again: once there was
// room, save and quit and the exit left the old level reached. Now each
// later save point tries it again until it succeeds. The save folder is a
// small disk that is full at first; the test frees it while the game is held
// between the failed save and the next save point.
TEST(Saves, ASaveThatFailedOnAFullDiskIsDoneAtTheNextSavePoint) {
  struct Case {
    const char* label;
    std::vector<std::string> lines;  // the script; "hold" is where room comes back
    bool quit_request;               // SIGTERM while held: the game ends as "Exit" does
    const char* file;
    const char* expected;
  } cases[] = {
      {"save and quit",
       {"40 key down", "41 keyup down", "44 key return", "45 keyup return", "214 key right",
        "215 keyup right", "230 hold", "240 key q", "241 keyup q", "244 key return",
        "245 keyup return", "300 end"},
       false, "cont.tll", "4"},
      {"the quit request",
       {"40 key down", "41 keyup down", "44 key return", "45 keyup return", "214 key right",
        "215 keyup right", "230 hold", "2000 end"},
       true, "cont.tll", "4"},
      // The save and quit fails too; the options' "Exit" then saves the level.
      {"leaving the options after a second failure",
       {"40 key down", "41 keyup down", "44 key return", "45 keyup return", "214 key right",
        "215 keyup right", "240 key q", "241 keyup q", "244 key return", "245 keyup return",
        "260 hold", "320 key down", "321 keyup down", "324 key down", "325 keyup down",
        "328 key down", "329 keyup down", "332 key return", "333 keyup return", "400 key down",
        "401 keyup down", "404 key down", "405 keyup down", "408 key down", "409 keyup down",
        "412 key return", "413 keyup return", "460 end"},
       false, "cont.tll", "4"},
      // The options failed; "Exit" in the main menu saves them.
      {"Exit",
       {"40 key down", "41 keyup down", "44 key down", "45 keyup down", "48 key down",
        "49 keyup down", "52 key return", "53 keyup return", "120 key right", "121 keyup right",
        "124 key down", "125 keyup down", "128 key down", "129 keyup down", "132 key down",
        "133 keyup down", "136 key return", "137 keyup return", "150 hold", "220 key down",
        "221 keyup down", "224 key down", "225 keyup down", "228 key down", "229 keyup down",
        "232 key down", "233 keyup down", "236 key down", "237 keyup down", "240 key return",
        "241 keyup return", "400 end"},
       false, "opt.tll", "6 8 0 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempMedia media;
    media.write("level.txt", one_move_levels());
    std::string saves = media.root() + "/saves/";
    ASSERT_EQ(mkdir(saves.c_str(), 0755), 0);
    int result = run_on_small_disk(saves, 64, [&] {
      write_file_text(saves + "cont.tll", "3");
      write_file_text(saves + "opt.tll", "5 8 0 0 1");
      ASSERT_TRUE(fill_disk(saves));
      HeldFrame hold(media.root() + "/hold.bmp");
      std::string script;
      for (const std::string& l : c.lines)
        script += (l.find(" hold") != std::string::npos ? l.substr(0, l.find(' ')) + " shot " +
                                                              hold.path()
                                                        : l) +
                  "\n";
      BackgroundRun run(scripted(media, script, {"--data", saves}), media.root());
      ASSERT_TRUE(hold.wait(run)) << run.err();
      EXPECT_EQ(read_file_text(saves + c.file), c.file == std::string("cont.tll") ? "3" : "5 8 0 0 1")
          << "the save failed: the old file stays";
      unlink((saves + "filler").c_str());
      if (c.quit_request) run.send(SIGTERM);
      hold.release();
      EXPECT_EQ(run.stop(0), 0) << run.err();
      std::vector<std::string> lines = lines_with(run.err(), ".tll");
      ASSERT_EQ(lines.size(), 1u) << run.err();
      EXPECT_NE(lines[0].find(saves + c.file), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
      EXPECT_EQ(read_file_text(saves + c.file), c.expected);
      EXPECT_EQ(files_in(saves), (std::vector<std::string>{"cont.tll", "opt.tll"}));
    });
    if (result == 2) GTEST_SKIP() << "no small disk can be mounted here";
    EXPECT_EQ(result, 0);
  }
}

// A save still owed when the level map changes the set in play: it was tried
// once more and, failing, left to the next save point, which then wrote the
// shipped levels' level reached into the pack's folder (and never into their
// own). Now the map stays on the set that owes the save until it is made.
TEST(Saves, AFailedSaveIsNeverMadeInAnotherSetsFolder) {
  TempMedia media;
  media.write("level.txt", one_move_levels());
  std::string saves = media.root() + "/saves/";
  ASSERT_EQ(mkdir(saves.c_str(), 0755), 0);
  std::string pack = read_file_text(QUINDLE_SOURCE_DIR "/tests/fixtures/packs/three.txt");
  char err[256];
  ASSERT_TRUE(check_level_pack(pack.c_str(), pack.size(), "three", err, sizeof err)) << err;
  std::string pack_saves = saves + "pack-saves/" + level_pack_id() + "/";
  int result = run_on_small_disk(saves, 64, [&] {
    write_file_text(saves + "cont.tll", "3");
    write_file_text(saves + "opt.tll", "5 8 0 0 1");
    ASSERT_EQ(mkdir((saves + "packs").c_str(), 0755), 0);
    write_file_text(saves + "packs/three.txt", pack);
    ASSERT_TRUE(fill_disk(saves));
    HeldFrame hold(media.root() + "/hold.bmp");
    Script s;
    s.tap_key(40, "down");    // Continue: level 3
    s.tap_key(44, "return");
    s.tap_key(214, "right");  // won: level 4 is not saved
    s.tap_key(300, "space");  // the banner of level 4 ends
    s.tap_key(360, "q");      // save and quit, not saved either
    s.tap_key(364, "return");
    s.tap_key(500, "l");      // the map
    s.tap_key(560, "up");     // onto the set's name
    s.tap_key(564, "right");  // the pack: the save is tried again and fails
    s.line(570, "shot " + hold.path());
    s.end(580);
    BackgroundRun run(scripted(media, s.text(), {"--data", saves}), media.root());
    ASSERT_TRUE(hold.wait(run)) << run.err();
    EXPECT_EQ(read_file_text(saves + "cont.tll"), "3");
    unlink((saves + "filler").c_str());
    hold.release();
    EXPECT_EQ(run.stop(0), 0) << run.err();
    EXPECT_EQ(read_file_text(saves + "cont.tll"), "4") << "made good at the exit, in its own folder";
    EXPECT_FALSE(fs::exists(pack_saves + "cont.tll")) << read_file_text(pack_saves + "cont.tll");
    EXPECT_NE(read_file_text(media.root() + "/trace.txt").find("\n566 mapa "), std::string::npos)
        << "the set was changed on the map";
  });
  if (result == 2) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(result, 0);
}

// Two games on one save folder: the one that had read the lower level wrote
// it over the other's higher one (5 became 2). A save never lowers the level
// reached that is on disk; the options are the last writer's.
TEST(Saves, TwoGamesOnOneFolderNeverLowerTheLevelReached) {
  TempMedia media;
  media.write("level.txt", one_move_levels());
  media.write("cont.tll", "4");
  media.write("opt.tll", "5 8 0 0 1");
  // The first game reads level 4 and is held at the menu.
  HeldFrame hold(media.root() + "/hold.bmp");
  Script first;
  first.line(30, "shot " + hold.path());
  first.tap_key(40, "down");
  first.tap_key(kLevelStart, "return");
  first.tap_key(kLevelStart + 170, "right");
  first.end(kNextLevel + 5);
  BackgroundRun run(scripted(media, first.text()), media.root());
  ASSERT_TRUE(hold.wait(run)) << run.err();
  // Meanwhile a second game plays levels 4 and 5.
  TempMedia other;
  Script second;
  second.tap_key(40, "down");
  second.tap_key(kLevelStart, "return");
  second.tap_key(kLevelStart + 170, "right");
  second.tap_key(kNextLevel + 170, "right");
  second.end(kNextLevel + 170 + 7 + 5);
  write_file_text(other.root() + "/script.txt", second.text());
  ProgramRun two = run_program_raw({"--media", media.dir(), "--script", other.root() + "/script.txt",
                                    "--trace", other.root() + "/trace.txt"},
                                   other.root());
  ASSERT_EQ(two.status, 0) << two.err;
  ASSERT_EQ(media.read("cont.tll"), "6");
  // The first game goes on and completes its level 4.
  hold.release();
  ASSERT_EQ(run.stop(0), 0) << run.err();
  std::vector<TraceLine> trace = parse_trace(read_file_text(media.root() + "/trace.txt"));
  const TraceLine* t = at_frame(trace, kNextLevel);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->level, 5) << "the first game plays on from its own level";
  EXPECT_EQ(media.read("cont.tll"), "6") << "the level reached stays the higher one";
}

// The installed game: `cmake --install` of this build into a temporary
// DESTDIR, as `make install` does.
const char* const kId = "org.quindle.Quindle";

// The names the two archive indexes of a media folder list.
std::set<std::string> archive_members(const std::string& media) {
  std::set<std::string> names;
  for (const char* index : {"gfx.def", "msx.def"}) {
    std::istringstream lines(read_file_text(media + index));
    std::string name;
    long offset, size;
    while (lines >> name >> offset >> size && name != "end") names.insert(name);
  }
  return names;
}

TEST(Install, EveryFileWhereItBelongs) {
  Installed in;
  std::vector<std::string> want = {"games/quindle", "share/man/man6/quindle.6",
                                   std::string("share/applications/") + kId + ".desktop",
                                   std::string("share/metainfo/") + kId + ".metainfo.xml"};
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    want.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                   "/apps/" + kId + ".png");
  // Each media folder (the desktop profile's and the large one's) is the
  // build's, less its stamp, any saves left in it and the loose copies of the
  // archives' members: each is installed once, inside its archive.
  for (std::string folder : {"media", "media_large"}) {
    std::set<std::string> members =
        archive_members(std::string(QUINDLE_BUILD_DIR) + "/" + folder + "/");
    EXPECT_GE(members.size(), 20u) << "the pictures and the sounds of " << folder;
    for (const fs::directory_entry& e :
         fs::directory_iterator(std::string(QUINDLE_BUILD_DIR) + "/" + folder)) {
      std::string name = e.path().filename();
      if (name != ".stamp" && name != "opt.tll" && name != "cont.tll" && !members.count(name))
        want.push_back("share/quindle/" + folder + "/" + name);
    }
  }
  std::vector<std::string> got;
  for (const auto& f : snapshot(in.prefix))
    if (!fs::is_directory(in.prefix + f.first)) got.push_back(f.first);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(access((in.prefix + "games/quindle").c_str(), X_OK), 0);
  // Each icon its size, on a transparent ground with an opaque plate.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    SDL_Surface* icon =
        IMG_Load((in.prefix + "share/icons/hicolor/" + name + "/apps/" + kId + ".png").c_str());
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    ASSERT_EQ(icon->format->BytesPerPixel, 4) << name;
    auto alpha = [&](int x, int y) {
      Uint32 p = ((Uint32*)((Uint8*)icon->pixels + y * icon->pitch))[x];
      Uint8 r, g, b, a;
      SDL_GetRGBA(p, icon->format, &r, &g, &b, &a);
      return a;
    };
    EXPECT_EQ(alpha(0, 0), 0) << name;
    EXPECT_EQ(alpha(size - 1, size - 1), 0) << name;
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << name;
    SDL_FreeSurface(icon);
  }
  EXPECT_NE(read_file_text(in.prefix + "share/applications/" + kId + ".desktop")
                .find("Exec=/usr/local/games/quindle\n"),
            std::string::npos);
  std::string manual = read_file_text(in.prefix + "share/man/man6/quindle.6");
  EXPECT_NE(manual.find("/usr/local/share/quindle/media/"), std::string::npos);
  // The manual page names every option the program lists.
  ProgramRun help = run_program_raw({"--help"}, in.temp.dir());
  size_t options = 0;
  for (size_t at = help.out.find("  --"); at != std::string::npos;
       at = help.out.find("  --", at + 1), ++options) {
    std::string option = help.out.substr(at + 2, help.out.find_first_of(" \n", at + 2) - at - 2);
    std::string escaped;
    for (char ch : option) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
    EXPECT_NE(manual.find((option == "--help" ? ".B " : ".BI ") + escaped),
              std::string::npos)
        << option;
  }
  EXPECT_GE(options, 8u) << help.out;
}

// The desktop entry and the metadata as the desktop's own tools read them.
TEST(Install, DesktopEntryAndMetadataValidate) {
  Installed in;
  struct Tool { const char* program; std::vector<std::string> args; } tools[] = {
      {"/usr/bin/desktop-file-validate", {in.prefix + "share/applications/" + kId + ".desktop"}},
      {"/usr/bin/appstreamcli",
       {"validate", "--no-net", "--pedantic", in.prefix + "share/metainfo/" + kId + ".metainfo.xml"}},
  };
  for (const Tool& t : tools) {
    if (access(t.program, X_OK) != 0) {
      ADD_FAILURE() << t.program << " is missing: scripts/setup installs it";
      continue;
    }
    ProgramRun run = run_program_raw(t.args, in.temp.dir(), 60, t.program);
    EXPECT_EQ(run.status, 0) << t.program << ": " << run.out << run.err;
    EXPECT_EQ(run.out.find("W:"), std::string::npos) << run.out;  // no warnings either
  }
}

// The installed program, as a player starts it from the menu: it finds its
// media from its own place, plays level 1, saves into the user's data folder,
// and a second run, from a relocated copy of the install, continues there.
TEST(Install, InstalledGamePlaysAndSavesInTheUsersFolder) {
  Installed in;
  std::string levels = std::string(QUINDLE_SOURCE_DIR) + "/content/levels.txt";
  ProgramRun solution = run_program_raw({levels, "--script", "1", "--from", "210"},
                                        in.temp.dir(), 60,
                                        QUINDLE_BUILD_DIR "/tools/solver");
  ASSERT_EQ(solution.status, 0) << solution.err;
  size_t end_at = solution.out.find("# end ");
  ASSERT_NE(end_at, std::string::npos) << solution.out;
  int done = atoi(solution.out.c_str() + end_at + 6);
  std::string home = in.temp.dir() + "home";
  mkdir(home.c_str(), 0700);
  std::vector<std::string> env = {"HOME=" + home, "XDG_DATA_HOME="};
  auto before = snapshot(in.temp.dir() + "root");

  std::string script = in.temp.path("play.txt"), trace = in.temp.path("trace.txt");
  write_file_text(script, "40 key return\n41 keyup return\n" + solution.out +
                              std::to_string(done + 5) + " end\n");
  ProgramRun first = run_program_raw({"--script", script, "--trace", trace}, home, 120,
                                     (in.prefix + "games/quindle").c_str(), env);
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<TraceLine> t = parse_trace(read_file_text(trace));
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back().level, 2) << "level 1 solved";
  std::string saves = home + "/.local/share/quindle/";
  EXPECT_EQ(read_file_text(saves + "cont.tll"), "2");
  EXPECT_EQ(snapshot(in.temp.dir() + "root"), before) << "the install is only read";

  std::string moved = in.temp.dir() + "elsewhere";
  fs::rename(in.temp.dir() + "root", moved);
  write_file_text(script, "40 key down\n41 keyup down\n44 key return\n45 keyup return\n60 end\n");
  ProgramRun second = run_program_raw({"--script", script, "--trace", trace}, home, 120,
                                      (moved + "/usr/local/games/quindle").c_str(), env);
  ASSERT_EQ(second.status, 0) << second.err;
  t = parse_trace(read_file_text(trace));
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back().screen, "gra");
  EXPECT_EQ(t.back().level, 2) << "continued from the user's save";
  EXPECT_EQ(snapshot(moved), before);
}

// Without the loose copies the installed game reads every picture and sound
// from the archives, as the build folder's game does: the same whole run (the
// intro, the help pages, the options, level 1 by the solver's moves, the next
// level's banner) gives the same trace and byte for byte the same pictures.
TEST(Install, InstalledGamePlaysAsTheBuildFolders) {
  Installed in;
  std::string levels = std::string(QUINDLE_SOURCE_DIR) + "/content/levels.txt";
  // The three help pages (Escape turns the first, as any key) back to the
  // menu, the options and back, then "New game" at 250; the level's moves
  // start when it is ready, 170 frames later.
  Script front;
  front.tap_key(40, "down").tap_key(42, "down").tap_key(44, "return").tap_key(80, "escape");
  front.tap_key(100, "x").tap_key(120, "x");
  front.tap_key(160, "down").tap_key(162, "down").tap_key(164, "down").tap_key(166, "return");
  front.tap_key(210, "escape").tap_key(250, "return");
  ProgramRun solution = run_program_raw({levels, "--script", "1", "--from", "420"},
                                        in.temp.dir(), 60, QUINDLE_BUILD_DIR "/tools/solver");
  ASSERT_EQ(solution.status, 0) << solution.err;
  size_t end_at = solution.out.find("# end ");
  ASSERT_NE(end_at, std::string::npos) << solution.out;
  int done = atoi(solution.out.c_str() + end_at + 6);
  std::string script = front.text() + solution.out;
  int last = done + 40;
  for (int frame = 5; frame < last; frame += 9)
    script += std::to_string(frame) + " shot shot" + std::to_string(frame) + ".bmp\n";
  script += std::to_string(last) + " end\n";

  struct Run { std::string dir, program; std::vector<std::string> args; };
  std::string build_copy = in.temp.dir() + "build/", installed = in.temp.dir() + "installed/";
  fs::create_directories(build_copy + "data");
  fs::create_directories(installed + "data");
  fs::copy(std::string(QUINDLE_BUILD_DIR) + "/media", build_copy + "media");
  for (const char* save : {"opt.tll", "cont.tll"}) fs::remove(build_copy + "media/" + save);
  Run runs[2] = {{build_copy, QUINDLE_BIN, {"--media", build_copy + "media"}},
                 {installed, in.prefix + "games/quindle", {}}};
  std::string traces[2];
  for (int i = 0; i < 2; i++) {
    write_file_text(runs[i].dir + "play.txt", script);
    std::vector<std::string> args = runs[i].args;
    for (const char* a : {"--data", "data", "--script", "play.txt", "--trace", "trace.txt"})
      args.push_back(a);
    ProgramRun run = run_program_raw(args, runs[i].dir, 300, runs[i].program.c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    traces[i] = read_file_text(runs[i].dir + "trace.txt");
  }
  std::vector<TraceLine> t = parse_trace(traces[0]);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back().level, 2) << "level 1 solved";
  EXPECT_TRUE(phase_span(t, "howtoplay", "faza1").first > 0) << "the help pages shown";
  EXPECT_TRUE(phase_span(t, "options", "faza1").first > 0) << "the options shown";
  EXPECT_EQ(traces[1], traces[0]);
  int shots = 0;
  for (int frame = 5; frame < last; frame += 9, shots++) {
    std::string name = "shot" + std::to_string(frame) + ".bmp";
    std::string a = read_file_text(build_copy + name), b = read_file_text(installed + name);
    ASSERT_FALSE(a.empty()) << name;
    ASSERT_TRUE(a == b) << name << " differs";
  }
  EXPECT_GT(shots, 50);
}

}  // namespace
