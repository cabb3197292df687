// Where the whole program keeps the level reached and the options: the media
// folder of a build-folder run, the user's data folder when the media folder
// cannot be written or the game is installed, the folder of --data; what it
// does when it cannot read or write them; and the installed game itself.
#include <gtest/gtest.h>
#include <SDL/SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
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

// The installed game: `cmake --install` of this build into a temporary
// DESTDIR, as `make install` does.
class Installed {
 public:
  Installed() {
    ProgramRun run = run_program_raw({"--install", QUINDLE_BUILD_DIR, "--prefix", "/usr/local"},
                                     temp.dir(), 120, QUINDLE_CMAKE,
                                     {"DESTDIR=" + temp.dir() + "root"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    prefix = temp.dir() + "root/usr/local/";
  }
  TempDir temp{"quindle-install"};
  std::string prefix;
};

const char* const kId = "org.quindle.Quindle";

TEST(Install, EveryFileWhereItBelongs) {
  Installed in;
  std::vector<std::string> want = {"games/quindle", "share/man/man6/quindle.6",
                                   std::string("share/applications/") + kId + ".desktop",
                                   std::string("share/metainfo/") + kId + ".metainfo.xml"};
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    want.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                   "/apps/" + kId + ".png");
  // The media folder is the build's, less its stamp and any saves left in it.
  for (const fs::directory_entry& e : fs::directory_iterator(std::string(QUINDLE_BUILD_DIR) + "/media")) {
    std::string name = e.path().filename();
    if (name != ".stamp" && name != "opt.tll" && name != "cont.tll")
      want.push_back("share/quindle/media/" + name);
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

}  // namespace
