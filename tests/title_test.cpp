// SPDX-License-Identifier: GPL-3.0-or-later
// The window title: the level's name and the moves in play, "Quindle"
// elsewhere; the names file read safely; the shipped names those of the level
// designs; and the title as a real X window shows it (under Xvfb).
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include "game/title.h"
#include "tests/support/game_harness.h"
#include "tools/common/level_design.h"

using namespace harness;

// Xlib keeps a few strings of its locale set-up for the life of the process;
// under the leak checker they are not this program's leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libX11.so\n"; }

namespace {

const std::string kDash = " \xE2\x80\x93 ";

std::string shown_title() {
  char* title = nullptr;
  SDL_WM_GetCaption(&title, nullptr);
  return title ? title : "";
}

struct TitleCase {
  const char* name;
  const char* screen;
  int level, moves;
  const char* level_name;
  std::string expected;
};

// The desktop's character set as the locale says; C.UTF-8 is on every Debian.
void use_locale(const char* name) {
  setenv("LC_ALL", name, 1);
  init_window_title();
  forget_window_title();  // the display of each test is opened anew
}

TEST(WindowTitle, SaysWhereThePlayerIs) {
  open_display(240, 320);
  use_locale("C.UTF-8");
  const TitleCase cases[] = {
      {"in play", "gra", 7, 12, "Star", "Quindle" + kDash + "Level 7: Star" + kDash + "12 moves"},
      {"one move", "gra", 30, 1, "Grand finale",
       "Quindle" + kDash + "Level 30: Grand finale" + kDash + "1 move"},
      {"no moves yet", "gra", 1, 0, "Ring road",
       "Quindle" + kDash + "Level 1: Ring road" + kDash + "0 moves"},
      {"a level without a name", "gra", 4, 3, "", "Quindle" + kDash + "Level 4" + kDash + "3 moves"},
      {"main menu", "intro", 7, 12, "Star", "Quindle"},
      {"stuck", "bad", 7, 12, "Star", "Quindle"},
      {"options", "options", 7, 0, "Star", "Quindle"},
      {"end of the game", "koniecgry", 30, 0, "Grand finale", "Quindle"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_screen(c.screen);
    current_level = c.level;
    undo_count = c.moves;
    snprintf(level_names[c.level], LEVEL_NAME_MAX, "%s", c.level_name);
    update_window_title();
    EXPECT_EQ(shown_title(), c.expected);
  }
  undo_count = 0;
}

// Without UTF-8 SDL cannot hand the title to X at all: it keeps to ASCII.
TEST(WindowTitle, KeepsToAsciiOnADesktopWithoutUtf8) {
  open_display(240, 320);
  use_locale("C");
  set_screen("gra");
  current_level = 3;
  undo_count = 2;
  snprintf(level_names[3], LEVEL_NAME_MAX, "Caf\xC3\xA9 noir");
  update_window_title();
  EXPECT_EQ(shown_title(), "Quindle - Level 3: Caf noir - 2 moves");
  use_locale("C.UTF-8");
  update_window_title();
  EXPECT_EQ(shown_title(), "Quindle" + kDash + "Level 3: Caf\xC3\xA9 noir" + kDash + "2 moves");
  undo_count = 0;
}

TEST(WindowTitle, ALevelOutsideTheThirtyShowsOnlyTheGamesName) {
  open_display(240, 320);
  forget_window_title();
  set_screen("gra");
  for (int level : {0, 31, -5, 1000}) {
    current_level = level;
    update_window_title();
    EXPECT_EQ(shown_title(), "Quindle") << level;
  }
  current_level = 1;
}

struct NamesCase {
  const char* name;
  std::string file;  // level_names.txt; "\x01missing" for none
  std::string first, second, last;
};

TEST(LevelNames, AreReadSafely) {
  const std::string long_line = std::string(62, 'a') + "\xC3\xA9" + "zzz";  // é crosses 63
  const NamesCase cases[] = {
      {"plain", "Ring road\nFigure eight\n", "Ring road", "Figure eight", ""},
      {"CR LF line ends", "One\r\nTwo\r\n", "One", "Two", ""},
      {"no line end at the end", "One\nTwo", "One", "Two", ""},
      {"control characters left out", "Ta\tb\x1b[1m\n\x7f" "x\n", "Tab[1m", "x", ""},
      {"UTF-8 kept", "Caf\xC3\xA9\n", "Caf\xC3\xA9", "", ""},
      {"broken UTF-8 left out", "A\xC3(B\xFF\xE2\x82\n\xC0\xAFok\n", "A(B", "ok", ""},
      // Each of these passed into the title, which was then no UTF-8 to X.
      {"a surrogate left out", "X\xED\xA0\x80Y\n\xED\xBF\xBFZ\n", "XY", "Z", ""},
      {"overlong forms left out", "a\xE0\x80\x80" "b\n\xF0\x80\x80\x80" "c\n", "ab", "c", ""},
      {"beyond U+10FFFF left out", "d\xF4\x90\x80\x80" "e\n\xF5\x80\x80\x80" "f\xF7\xBF\xBF\xBF\n",
       "de", "f", ""},
      {"the largest code points kept", "\xF4\x8F\xBF\xBF\n\xF0\x9F\x8E\xB2 \xEF\xBF\xBD\n",
       "\xF4\x8F\xBF\xBF", "\xF0\x9F\x8E\xB2 \xEF\xBF\xBD", ""},
      {"C1 controls left out, a no-break space kept", "g\xC2\x85h\xC2\x9B[1m\n\xC2\xA0i\n", "gh[1m",
       "\xC2\xA0i", ""},
      {"bidirectional overrides and isolates left out",
       "\xE2\x80\xAEtrats\xE2\x80\xAC\n\xE2\x81\xA6j\xE2\x81\xA9\xE2\x80\xAAk\n", "trats", "jk", ""},
      {"a NUL byte is left out of its own line only", std::string("One\0x\nTwo\n", 10), "Onex",
       "Two", ""},
      {"a NUL byte on every line", [] {
         std::string s;
         for (int i = 1; i <= 30; i++) s += "L" + std::string(1, '\0') + std::to_string(i) + "\n";
         return s;
       }(), "L1", "L2", "L30"},
      {"a long name is cut before a character it cannot hold",
       long_line + "\nNext\n", std::string(62, 'a'), "Next", ""},
      {"a very long line is one name", std::string(3000, 'b') + "\nNext\n",
       std::string(63, 'b'), "Next", ""},
      {"thirty-one lines: the last is not read", [] {
         std::string s;
         for (int i = 1; i <= 31; i++) s += "L" + std::to_string(i) + "\n";
         return s;
       }(), "L1", "L2", "L30"},
      {"missing file", "\x01missing", "", "", ""},
      {"empty file", "", "", "", ""},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.file != "\x01missing") {
      FILE* f = fopen((folder.dir() + "level_names.txt").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      fwrite(c.file.data(), 1, c.file.size(), f);
      fclose(f);
    }
    snprintf(level_names[5], LEVEL_NAME_MAX, "stale");
    read_level_names();
    EXPECT_EQ(std::string(level_names[1]), c.first);
    EXPECT_EQ(std::string(level_names[2]), c.second);
    EXPECT_EQ(std::string(level_names[30]), c.last);
    EXPECT_EQ(std::string(level_names[0]), "");
    if (c.file.empty() || c.file[0] == '\x01') {
      EXPECT_EQ(std::string(level_names[5]), "");
    }
  }
}

// The names shipped in the media folder are those of content/levels.txt, in order.
TEST(LevelNames, ShippedAreTheDesignsNames) {
  static LevelDesign designs[30];
  int count = 0;
  char err[256] = "";
  ASSERT_TRUE(read_design_file(QUINDLE_SOURCE_DIR "/content/levels.txt", designs, 30, &count,
                               err, sizeof err))
      << err;
  ASSERT_EQ(count, 30);
  snprintf(media_folder, sizeof media_folder, "%s/media/", QUINDLE_BUILD_DIR);
  read_level_names();
  for (int n = 1; n <= 30; n++) {
    EXPECT_EQ(std::string(level_names[n]), designs[n - 1].name) << "level " << n;
    EXPECT_NE(level_names[n][0], 0) << "level " << n << " has a name";
  }
}

// An X server of its own for one test: Xvfb on the first free display.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 2);
      std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
            "-nolisten", "tcp", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = "";
    ssize_t n = read(fds[0], buf, sizeof buf - 1);  // the display number, once it is ready
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, strcspn(buf, "\n"));
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

std::string command_output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// A video mode in a window on a fresh Xvfb; a server that never takes the
// connection (seen on a busy machine) is replaced, twice at most.
std::unique_ptr<Xvfb> open_x_window() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return nullptr;
  if (screen) free_screen2();
  SDL_Quit();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  for (int attempt = 0; attempt < 3; attempt++) {
    auto x = std::make_unique<Xvfb>();
    if (x->display().empty()) continue;
    setenv("DISPLAY", x->display().c_str(), 1);
    // The server names its display a moment before it takes connections.
    for (int tries = 0; tries < 250; tries++) {
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        if (SDL_SetVideoMode(240, 320, 0, SDL_SWSURFACE)) return x;
        SDL_Quit();
        break;
      }
      usleep(20000);
    }
  }
  return nullptr;
}

TEST(WindowTitleOnX, TheWindowManagerReadsTheTitleAsUtf8) {
  if (access("/usr/bin/Xvfb", X_OK) != 0)
    GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  std::unique_ptr<Xvfb> server = open_x_window();
  ASSERT_TRUE(server) << "no window on Xvfb: " << SDL_GetError();
  Xvfb& x = *server;
  SDL_WM_SetCaption("Quindle", "Quindle");
  forget_window_title();
  SDL_Flip(SDL_GetVideoSurface());
  // The window named so among the root's children (no window manager runs here).
  std::string tree = command_output("DISPLAY=" + x.display() + " xwininfo -root -children");
  size_t at = tree.find("\"Quindle\"");
  ASSERT_NE(at, std::string::npos) << tree;
  size_t line = tree.rfind('\n', at) + 1;
  std::string id = tree.substr(line + tree.substr(line).find("0x"));
  id = id.substr(0, id.find(' '));

  use_locale("C.UTF-8");
  set_screen("gra");
  current_level = 12;
  undo_count = 5;
  snprintf(level_names[12], LEVEL_NAME_MAX, "Crossroads");
  update_window_title();
  std::string props = command_output("DISPLAY=" + x.display() + " xprop -id " + id +
                                     " _NET_WM_NAME 2>&1");
  EXPECT_NE(props.find("\"Quindle" + kDash + "Level 12: Crossroads" + kDash + "5 moves\""),
            std::string::npos)
      << props;

  set_screen("intro");
  update_window_title();
  props = command_output("DISPLAY=" + x.display() + " xprop -id " + id + " _NET_WM_NAME 2>&1");
  EXPECT_NE(props.find("= \"Quindle\""), std::string::npos) << props;
  undo_count = 0;
  SDL_Quit();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
