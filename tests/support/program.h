// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-program runs for the tests: the real `quindle` binary, headless, on a
// private copy of the media folder, driven by a script and read back through
// its per-frame trace.
//
//   TempMedia media;                          // copies <build>/media's generated files
//                                             // into a fresh temp folder
//   media.write("opt.tll", "3 4");            // overwrite or add any file of the media folder
//   ProgramRun run = run_program(media, "1 key return\n40 end\n");
//   EXPECT_EQ(run.status, 0);
//   EXPECT_EQ(run.trace.back().screen, "intro");
//   EXPECT_NE(run.err.find("forced 16 bpp"), std::string::npos);
//
// The run uses SDL_VIDEODRIVER=dummy and SDL_AUDIODRIVER=dummy, the options
// --media <temp>/media/ --script <temp>/script.txt --trace <temp>/trace.txt
// plus any extra arguments, and the temp folder as working directory (so a
// script's "shot a.bmp" lands in media.root() + "/a.bmp"). Everything is removed
// when the TempMedia goes out of scope. A run that takes longer than its
// timeout is killed (status -1, signal set): the timeout guards against a hang
// and is no measure, so it stays far beyond what a loaded machine needs.
#pragma once
#include <string>
#include <vector>

#ifdef QUINDLE_BIN
#define QUINDLE_SUPPORT_BIN QUINDLE_BIN
#else
#define QUINDLE_SUPPORT_BIN ""
#endif
#ifdef QUINDLE_BUILD_DIR
#define QUINDLE_SUPPORT_BUILD_DIR QUINDLE_BUILD_DIR
#else
#define QUINDLE_SUPPORT_BUILD_DIR ""
#endif

// One line of the trace, the fields in their order in the file.
struct TraceLine {
  int frame = 0;
  std::string screen, phase;
  int frame_rate = 0, level = 0;
  int piece_x = 0, piece_y = 0;
  int move_direction = 0, undo_count = 0;
  int sound_on = 0, music_level = 0, sfx_level = 0;
  std::string music_name;
  std::vector<std::string> extra;  // fields that later versions may append
};

// A temp folder <root> holding <root>/media/, a copy of the files of
// <build_dir>/media except the player's: the options and the progress that a
// game played from the build folder leaves there (opt.tll, cont.tll and the
// temporary files of their saves). Tests start from the generated media and
// write the settings they need.
class TempMedia {
 public:
  explicit TempMedia(const char* build_dir = QUINDLE_SUPPORT_BUILD_DIR);
  ~TempMedia();
  TempMedia(const TempMedia&) = delete;
  TempMedia& operator=(const TempMedia&) = delete;

  const std::string& root() const { return root_; }
  const std::string& dir() const { return dir_; }    // the media folder, ends in '/'
  std::string path(const std::string& name) const { return dir_ + name; }
  void write(const std::string& name, const std::string& content) const;
  void remove(const std::string& name) const;
  // Writes the file when `content` is given, removes it for nullptr.
  void write_or_remove(const std::string& name, const char* content) const;
  bool exists(const std::string& name) const;
  std::string read(const std::string& name) const;  // "" when missing

 private:
  std::string root_, dir_;
};

struct ProgramRun {
  int status = -1;            // exit status; -1 when ended by a signal
  int signal = 0;             // the signal that ended it, else 0
  std::string out, err;       // standard output and standard error
  std::string trace_text;     // the trace file as written
  std::vector<TraceLine> trace;
  bool trace_ok = true;       // every trace line had at least the 13 fields
};

// Writes `script` to <root>/script.txt and runs the program on the media copy.
// `args` are appended after the standard options (e.g. {"--seed", "7"}).
ProgramRun run_program(const TempMedia& media, const std::string& script,
                       const std::vector<std::string>& args = {}, int timeout_seconds = 600,
                       const char* binary = QUINDLE_SUPPORT_BIN);

// Runs the program with exactly these arguments (after the program path), no
// --media/--script/--trace added, in the working directory `cwd`. `env` holds
// "NAME=VALUE" settings applied after the two dummy drivers (so they can be overridden).
// `unprivileged`: the program runs without root's rights (see unprivileged.h).
ProgramRun run_program_raw(const std::vector<std::string>& args, const std::string& cwd,
                           int timeout_seconds = 600, const char* binary = QUINDLE_SUPPORT_BIN,
                           const std::vector<std::string>& env = {},
                           bool unprivileged = false);

// A program started in the background, for tests that act on it while it runs
// in real time (sound reaching a device, events from a real window). Output
// goes to <cwd>/.stdout and <cwd>/.stderr. It is killed when the object goes.
//
//   BackgroundRun run({"--media", media.dir()}, media.root(), {"SDL_VIDEODRIVER=x11"});
//   ASSERT_TRUE(run.wait_until([&] { return file_has_grown(); }));
//   int status = run.stop(SIGTERM);   // exit status, -1 when a signal ended it
class BackgroundRun {
 public:
  BackgroundRun(const std::vector<std::string>& args, const std::string& cwd,
                const std::vector<std::string>& env = {},
                const char* binary = QUINDLE_SUPPORT_BIN);
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  bool running();  // false once it has ended (the status is then kept)
  // Polls `done` until it holds, the program ends or `guard_seconds` pass (a
  // guard against a hang, not a measure: choose it far beyond any real need).
  // Returns the last value of done().
  template <class F>
  bool wait_until(F done, int guard_seconds = 300) {
    for (long waited_ms = 0; waited_ms < guard_seconds * 1000L; waited_ms += 10) {
      if (done()) return true;
      if (!running()) return done();
      pause_ms(10);
    }
    return done();
  }
  // Sends `signal` unless it has ended, waits for it (SIGKILL after the guard)
  // and returns its exit status, -1 when a signal ended it.
  int stop(int signal, int guard_seconds = 300);
  std::string err() const;  // its standard error so far
  void send(int signal);     // sends `signal` unless it has ended, without waiting

 private:
  static void pause_ms(int ms);
  int pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string cwd_;
};

// True for a file the game writes into its media folder (see TempMedia).
bool is_players_file(const std::string& name);

// Parses trace text; sets *ok false when a line has fewer than 13 fields.
std::vector<TraceLine> parse_trace(const std::string& text, bool* ok = nullptr);

// Reads a whole file ("" when missing).
std::string read_file_text(const std::string& path);
