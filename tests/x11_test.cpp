// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a real X window (Xvfb), driven with real pointer and keyboard
// events by xdotool: pointer motion never delays or loses a key or a release,
// the wheel is no tap, the game resumes after a minimisation wherever the
// pointer is, and a window on a square desktop keeps its size. Skipped, with
// a message, where Xvfb or xdotool is missing (scripts/setup installs both).
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/installed.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

std::string find_tool(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    std::string path = std::string(dir) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// A private X server: Xvfb picks a free display number and tells it.
class XServer {
 public:
  XServer(const std::string& parent, const char* size) {
    // its own folder, for its output apart from the game's
    std::string folder = parent + "/x";
    mkdir(folder.c_str(), 0755);
    server_ = std::make_unique<BackgroundRun>(
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp",
                                 "-noreset"},  // no restart when the last client leaves
        folder, std::vector<std::string>{}, find_tool("Xvfb").c_str());
    std::string out = folder + "/.stdout";
    server_->wait_until([&] { return read_file_text(out).find('\n') != std::string::npos; });
    std::string number = read_file_text(out);
    if (!number.empty() && number.back() == '\n') display_ = ":" + number.substr(0, number.size() - 1);
  }
  ~XServer() { server_->stop(SIGTERM); }
  const std::string& display() const { return display_; }  // "" when it did not start
  // Runs xdotool on this display; returns its standard output.
  std::string xdotool(const std::string& args) const {
    std::string cmd = "DISPLAY=" + display_ + " " + find_tool("xdotool") + " " + args;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }

 private:
  std::unique_ptr<BackgroundRun> server_;
  std::string display_;
};

bool in_game(const TraceLine& t) { return t.screen == "gra"; }

// The environment of a game on the X server: the X11 driver, and in the
// sanitizer build no report of what Xlib itself keeps.
std::vector<std::string> x11_env(const std::string& display) {
  return {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display,
          "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUINDLE_SOURCE_DIR
          "/tests/x11_leaks.supp"};
}

class XWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (find_tool("Xvfb").empty() || find_tool("xdotool").empty())
      GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both): "
                      "the tests on a real X window are skipped";
  }

  // Starts Xvfb and the game in a window on it, unscripted (real time), with
  // fades off so the menu takes input from the first frame. Returns false
  // when either did not come up.
  bool start_game(const char* screen_size = "1024x768x24") {
    media_.write("opt.tll", "5 8 0 1 1");
    x_ = std::make_unique<XServer>(media_.root(), screen_size);
    if (x_->display().empty()) return false;
    trace_ = media_.root() + "/trace.txt";
    game_ = std::make_unique<BackgroundRun>(
        std::vector<std::string>{"--media", media_.dir(), "--trace", trace_, "--frame-times",
                                 media_.root() + "/times.txt"},
        media_.root(),
        x11_env(x_->display()));
    game_->wait_until([&] {
      window_ = x_->xdotool("search --name '^Quindle$'");
      return !window_.empty();
    });
    while (!window_.empty() && window_.back() == '\n') window_.pop_back();
    if (window_.find('\n') != std::string::npos) window_.resize(window_.find('\n'));
    if (window_.empty()) return false;
    x_->xdotool("windowfocus --sync " + window_);
    return game_->wait_until([&] { return !trace().empty() && trace().back().phase == "faza5"; });
  }
  void TearDown() override {
    if (game_) game_->stop(SIGKILL);
    game_.reset();
    x_.reset();
  }

  std::vector<TraceLine> trace() const { return parse_trace(read_file_text(trace_)); }
  int last_frame() const {
    std::vector<TraceLine> t = trace();
    return t.empty() ? 0 : t.back().frame;
  }
  // Waits until the game has run `frames` more frames after `from` (or has ended).
  void run_frames(int from, int frames) {
    game_->wait_until([&] { return last_frame() >= from + frames; });
  }
  // The first frame from `from` on whose trace line satisfies `pred`, or -1.
  template <class P>
  int first_frame(int from, P pred) const {
    for (const TraceLine& t : trace())
      if (t.frame >= from && pred(t)) return t.frame;
    return -1;
  }
  // Pointer positions in the window and beyond its right edge, alternating,
  // so the pointer also keeps leaving and entering the window.
  std::string wander(int moves) const {
    std::string cmd;
    for (int i = 0; i < moves; ++i) {
      int x = 200 + i % 7, y = 500 + i % 5;
      if (i % 10 == 9)
        cmd += " mousemove " + std::to_string(700 + i % 3) + " 300";
      else
        cmd += " mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y);
    }
    return cmd;
  }

  // Sends `input` (xdotool commands that end in Return on "New game") and
  // returns how many frames after xdotool was done the game started, or -1
  // when it did not within 60 frames.
  int frames_to_start(const std::string& input) {
    x_->xdotool(input);
    int sent = last_frame();
    run_frames(sent, 60);
    int started = first_frame(0, in_game);
    return started < 0 ? -1 : started - sent;
  }

  TempMedia media_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<BackgroundRun> game_;
  std::string trace_, window_;
};

// How many frames a key may take to show in the trace once xdotool is done:
// it is read in the next frame; the rest is slack for a loaded machine. A key
// held up behind pointer motion came 100 frames late or never.
const int kPromptly = 10;

// 300 moves, some across the window's edge, then Return on "New game": the
// game starts in the next frame or so. Before, every move took a frame of its
// own and SDL's queue (127 events) overflowed, so the key came seconds late or
// never.
// In a real window the display takes locks: frames of the menu standing
// still are still found unchanged and neither drawn nor flipped again.
TEST_F(XWindow, AMenuStandingStillIsNotDrawnAgain) {
  ASSERT_TRUE(start_game()) << "no window or no menu";
  run_frames(last_frame(), 50);
  game_->stop(SIGTERM);  // ends as asked, its files written out
  int menu = 0, skipped = 0;
  std::ifstream times(media_.root() + "/times.txt");
  std::string line;
  while (std::getline(times, line)) {
    if (line.find(" intro faza5 ") == std::string::npos) continue;
    ++menu;
    skipped += line.back() == '0';
  }
  // The window's first events (its mapping, the focus) come in the first ones.
  EXPECT_GE(menu, 50);
  EXPECT_GE(skipped, menu / 2) << "of " << menu << " menu frames";
}

TEST_F(XWindow, PointerMotionNeverDelaysAKey) {
  ASSERT_TRUE(start_game()) << game_->err();
  int late = frames_to_start(wander(300) + " key Return");
  ASSERT_NE(late, -1) << "the key was lost";
  EXPECT_LE(late, kPromptly);
}

// The button held down while the pointer moves, then released: the release is
// taken, so the held click does not keep blocking the keys.
TEST_F(XWindow, ReleaseAfterADragIsTaken) {
  ASSERT_TRUE(start_game()) << game_->err();
  int late = frames_to_start("mousemove --window " + window_ + " 300 600 mousedown 1" +
                             wander(300) + " mouseup 1 key Return");
  ASSERT_NE(late, -1) << "the release was lost, and with it every key";
  EXPECT_LE(late, kPromptly);
}

// Wheel notches, both ways and sideways, over "Exit": the game goes on. A tap
// on the same spot then ends it, so the wheel was really over "Exit".
TEST_F(XWindow, WheelIsNoTap) {
  ASSERT_TRUE(start_game()) << game_->err();
  x_->xdotool("mousemove --window " + window_ + " 95 352 click 4 click 5 click 6 click 7");
  int sent = last_frame();
  run_frames(sent, 20);
  EXPECT_TRUE(game_->running()) << "a wheel notch chose Exit";
  EXPECT_EQ(trace().back().screen, "intro");
  x_->xdotool("click 1");
  EXPECT_TRUE(game_->wait_until([&] { return !game_->running(); }));
  EXPECT_EQ(game_->stop(SIGKILL), 0);
}

// Minimised with the back-quote key while the pointer is outside the window:
// the window is still shown and has the keyboard, so the game comes back at
// once, with its volumes. Before, it waited for the pointer to enter.
TEST_F(XWindow, ResumesWithTheKeyboardWhereverThePointerIs) {
  ASSERT_TRUE(start_game()) << game_->err();
  x_->xdotool("key Return");
  int from = last_frame();
  auto playing = [](const TraceLine& t) { return in_game(t) && t.phase == "faza6"; };
  ASSERT_TRUE(game_->wait_until([&] { return first_frame(from, playing) != -1; }));
  run_frames(first_frame(from, playing), 25);  // past any input delay of the level's start
  from = last_frame();
  x_->xdotool("mousemove 900 700 key grave");
  ASSERT_TRUE(game_->wait_until([&] {
    return first_frame(from, [](const TraceLine& t) { return in_game(t) && t.music_level == 0; }) != -1;
  }, 60)) << "the minimise key was not taken";
  int silenced = first_frame(from, [](const TraceLine& t) { return t.music_level == 0; });
  run_frames(silenced, 20);
  int back = first_frame(silenced, [](const TraceLine& t) { return t.music_level == 5 * 16; });
  ASSERT_NE(back, -1) << "still minimised with the pointer outside the window";
  EXPECT_LE(back, silenced + kPromptly);
  EXPECT_EQ(first_frame(back, [](const TraceLine& t) { return t.sfx_level == 8 * 16; }), back);

  // Hidden and shown again, as a window manager restores a minimised window:
  // the keys reach the game (F4 switches the sound off).
  x_->xdotool("windowunmap --sync " + window_ + " windowmap --sync " + window_ +
              " windowfocus --sync " + window_ + " key F4");
  int shown = last_frame();
  run_frames(shown, 20);
  EXPECT_NE(first_frame(back, [](const TraceLine& t) { return t.sound_on == 0; }), -1)
      << "the game takes keys again";
}

int bmp_height(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[26] = {};
  in.read((char*)h, sizeof h);
  int v = h[22] | h[23] << 8 | h[24] << 16 | h[25] << 24;
  return v < 0 ? -v : v;
}

// A 480 x 640 game on a 1200 x 1200 desktop: in a window it keeps 480 x 640;
// only full screen takes the square display's shape.
TEST_F(XWindow, WindowOnASquareDesktopKeepsItsSize) {
  XServer x(media_.root(), "1200x1200x24");
  ASSERT_FALSE(x.display().empty());
  struct Case { const char* options; int height; } cases[] = {{"5 8 0 1 1", 640}, {"5 8 1 1 1", 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    media_.write("opt.tll", c.options);
    write_file_text(media_.root() + "/s.txt", "2 shot shot.bmp\n3 end\n");
    ProgramRun run = run_program_raw(
        {"--media", media_.dir(), "--script", media_.root() + "/s.txt"}, media_.root(), 300,
        QUINDLE_SUPPORT_BIN, x11_env(x.display()));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(bmp_height(media_.root() + "/shot.bmp"), c.height) << run.err;
  }
}

// The installed game started as a player starts it, with no options: on a
// desktop 1600 pixels high its window is the large profile's 960 x 1280, its
// pictures made at that size; on a 1080-high one it stays 480 x 640.
TEST_F(XWindow, InstalledGameFitsItsWindowToTheDesktop) {
  Installed in;
  struct Case { const char* desktop; const char* geometry; } cases[] = {
      {"2560x1600x24", "960x1280"}, {"1920x1080x24", "480x640"}, {"1440x1440x24", "960x1280"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop);
    // A folder of its own for each server, which says its display there.
    std::string folder = in.temp.dir() + "server" + std::to_string(n++);
    mkdir(folder.c_str(), 0755);
    XServer x(folder, c.desktop);
    ASSERT_FALSE(x.display().empty());
    std::vector<std::string> env = x11_env(x.display());
    env.push_back("HOME=" + in.temp.dir());
    BackgroundRun game({}, in.temp.dir(), env, in.program().c_str());
    std::string window;
    ASSERT_TRUE(game.wait_until([&] {
      window = x.xdotool("search --name '^Quindle$'");
      return !window.empty();
    })) << game.err();
    window.resize(window.find('\n'));
    std::string geometry = x.xdotool("getwindowgeometry " + window);
    EXPECT_NE(geometry.find("Geometry: " + std::string(c.geometry)), std::string::npos) << geometry;
    EXPECT_EQ(game.stop(SIGTERM), 0) << game.err();
  }
}

// What the X server shows, read with xwd: its colour fields a pixel.
struct Shown {
  int w = 0, h = 0;
  std::vector<Uint32> px;
  Uint32 at(int x, int y) const { return px[(size_t)y * w + x]; }
};

Shown read_xwd(const std::string& path) {
  Shown out;
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto card = [&](size_t field) {  // the header's CARD32s, most significant byte first
    const unsigned char* p = (const unsigned char*)data.data() + 4 * field;
    return (Uint32)p[0] << 24 | (Uint32)p[1] << 16 | (Uint32)p[2] << 8 | p[3];
  };
  if (data.size() < 100 || card(1) != 7 || card(11) != 32) return out;  // 32-bit ZPixmap
  Uint32 header = card(0), line = card(12), ncolors = card(19), lsb = card(7) == 0;
  Uint32 colours = card(13) | card(14) | card(15);  // red, green and blue masks
  size_t start = header + 12 * (size_t)ncolors;
  out.w = (int)card(4), out.h = (int)card(5);
  if (data.size() < start + (size_t)line * out.h) return Shown{};
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      const unsigned char* p = (const unsigned char*)data.data() + start + (size_t)y * line + 4 * x;
      Uint32 v = lsb ? p[0] | p[1] << 8 | p[2] << 16 | (Uint32)p[3] << 24
                     : (Uint32)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
      out.px.push_back(v & colours);
    }
  return out;
}

// F11 takes every profile full screen on a 2560 x 1600 desktop, the picture
// scaled by the largest whole step that fits, centred on black: every scaled
// pixel is a square of one colour. Alt+Return brings the window back, and
// the option is saved each time.
TEST_F(XWindow, FullScreenKeysScaleEveryProfileByWholeSteps) {
  if (find_tool("xwd").empty()) GTEST_SKIP() << "xwd is not installed (scripts/setup installs it)";
  struct Case { const char* profile; int w, h, scale; } cases[] = {
      {"desktop", 480, 640, 2}, {"pocketpc", 240, 320, 5}, {"landscape", 320, 240, 6},
      {"tall", 800, 600, 2},    {"square", 240, 240, 6},   {"large", 960, 1280, 1}};
  XServer x(media_.root(), "2560x1600x24");
  ASSERT_FALSE(x.display().empty());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    std::string dir = media_.root() + "/" + c.profile + std::to_string(n++) + "/";
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "data").c_str(), 0755);
    ProgramRun made = run_program_raw({"--config", c.profile, "--content",
                                       QUINDLE_SOURCE_DIR "/content", "--out", dir + "media"},
                                      dir, 120, QUINDLE_BUILD_DIR "/tools/mediagen");
    ASSERT_EQ(made.status, 0) << made.err;
    write_file_text(dir + "data/opt.tll", "5 8 0 1 1");  // fades off: the menu is still
    std::string trace = dir + "trace.txt";
    BackgroundRun game({"--media", dir + "media", "--data", dir + "data", "--trace", trace}, dir,
                       x11_env(x.display()));
    // The window and its size as the server lists them, found anew each time:
    // the library over SDL 2 makes a new window when the mode is re-opened.
    auto geometry = [&] {
      std::string cmd = "DISPLAY=" + x.display() + " " + find_tool("xwininfo") + " -root -tree";
      std::string out;
      if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
          if (strstr(buf, "\"Quindle\":")) out = buf;
        pclose(p);
      }
      return out;
    };
    auto sized = [&](int w, int h) {
      return geometry().find(" " + std::to_string(w) + "x" + std::to_string(h) + "+") !=
             std::string::npos;
    };
    auto focus_and = [&](const std::string& keys) {
      std::string line = geometry();
      std::string id = line.substr(line.find("0x"), line.find(' ', line.find("0x")) - line.find("0x"));
      x.xdotool("windowfocus --sync " + id + " " + keys);
    };
    ASSERT_TRUE(game.wait_until([&] {
      std::vector<TraceLine> t = parse_trace(read_file_text(trace));
      return !t.empty() && t.back().phase == "faza5" && !geometry().empty();
    })) << game.err();
    EXPECT_TRUE(sized(c.w, c.h)) << geometry();
    focus_and("key F11");
    ASSERT_TRUE(game.wait_until([&] { return sized(2560, 1600); }, 60)) << geometry();
    EXPECT_EQ(read_file_text(dir + "data/opt.tll"), "5 8 1 1 1");
    // A few frames for the picture to be drawn and shown.
    int from = parse_trace(read_file_text(trace)).back().frame;
    game.wait_until([&] { return parse_trace(read_file_text(trace)).back().frame >= from + 10; });
    std::string shot = dir + "shown.xwd";
    std::string cmd = "DISPLAY=" + x.display() + " " + find_tool("xwd") + " -root -silent -out " + shot;
    ASSERT_EQ(system(cmd.c_str()), 0);
    Shown s = read_xwd(shot);
    ASSERT_EQ(s.w, 2560);
    ASSERT_EQ(s.h, 1600);
    int k = c.scale, left = (2560 - k * c.w) / 2, top = (1600 - k * c.h) / 2;
    int wrong_border = 0, wrong_block = 0, lit = 0;
    for (int y = 0; y < s.h; ++y)
      for (int X = 0; X < s.w; ++X) {
        bool inside = X >= left && X < left + k * c.w && y >= top && y < top + k * c.h;
        if (!inside) {
          wrong_border += s.at(X, y) != 0;
          continue;
        }
        Uint32 corner = s.at(left + (X - left) / k * k, top + (y - top) / k * k);
        wrong_block += s.at(X, y) != corner;
        lit += s.at(X, y) != 0;
      }
    EXPECT_EQ(wrong_border, 0) << "the border is black";
    EXPECT_EQ(wrong_block, 0) << "each pixel a square of " << k << " x " << k;
    EXPECT_GT(lit, k * k * c.w * c.h / 2) << "the picture is shown";
    focus_and("key alt+Return");
    EXPECT_TRUE(game.wait_until([&] { return sized(c.w, c.h); }, 60)) << geometry();
    EXPECT_TRUE(game.wait_until([&] { return read_file_text(dir + "data/opt.tll") == "5 8 0 1 1"; }, 60));
    game.stop(SIGKILL);
  }
}

}  // namespace
