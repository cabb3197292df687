// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program, headless: paths, scripted runs, the trace, exit statuses.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "app/main/app.h"
#include "app/minimize.h"
#include "app/screen_state.h"
#include "app/settings.h"
#include "platform/paths.h"
#include "res/sound.h"
#include "tests/support/program.h"

namespace {

// The folder is everything up to and including the last slash, with "media/" added:
// "./build/quindle" keeps "./build/" and gives "./build/media/". "dir/" ends in its slash, so all
// of it is kept.
TEST(MediaFolder, CutAfterTheLastSlash) {
  struct Case { const char* program; const char* folder; } cases[] = {
      {"/usr/games/quindle", "/usr/games/media/"},
      {"./build/quindle", "./build/media/"},
      {"/quindle", "/media/"},
      {"quindle", "media/"},            // no folder: relative to the working directory
      {"", "media/"},
      {"dir/", "dir/media/"},
      {"a\\b\\quindle.exe", "media/"},  // a backslash is no folder separator here
  };
  for (const Case& c : cases) {
    // Filled beforehand with text that matches no case, so a call that writes nothing cannot pass.
    char out[256] = "x";
    form_media_folder(c.program, out);
    EXPECT_STREQ(out, c.folder) << c.program;
  }
}

// The limit on each side of a 256-byte buffer: 200 + 55 = 255 characters fit with the closing
// zero, 200 + 56 = 256 do not. A path that does not fit gives false, a message and an empty
// string, so a caller cannot open a shortened path by mistake.
TEST(JoinPath, RefusesWhatDoesNotFit) {
  char out[256];
  std::string dir(200, 'd');
  EXPECT_TRUE(join_path(out, dir.c_str(), std::string(55, 'n').c_str()));  // 255 characters
  EXPECT_EQ(std::string(out), dir + std::string(55, 'n'));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(join_path(out, dir.c_str(), std::string(56, 'n').c_str()));  // 256
  // Fetching the text also ends the capture. Googletest allows one capture of stderr at a time, so
  // this has to come before the next CaptureStderr below.
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(out, "") << "never cut short";

  // The folder part alone is 1 + 260 + 1 = 262 characters, too long for the buffer even before
  // "media/" is added. form_media_folder returns no result to check here, so the message and the
  // emptied buffer are what show the refusal.
  std::string program = "/" + std::string(260, 'p') + "/quindle";
  char folder[256] = "x";
  testing::internal::CaptureStderr();
  form_media_folder(program.c_str(), folder);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(folder, "");
}

// Names are compared whole: "gr" is a prefix of "gra" and still does not match. The long phase
// name is read back in full, which a buffer too short for its 25 characters would fail.
TEST(ScreenNames, SetAndTest) {
  set_screen("gra");
  set_phase("faza6");
  EXPECT_TRUE(screen_is("gra"));
  EXPECT_FALSE(screen_is("gr"));
  EXPECT_TRUE(phase_is("faza6"));
  EXPECT_FALSE(phase_is("faza1"));
  set_phase("pytanie_are_you_sure_quit");
  EXPECT_STREQ(current_phase, "pytanie_are_you_sure_quit");
}

// Calls the two functions directly in the test process instead of running the program, so the
// globals they work on are set by hand first.
TEST(Minimize, SilencesAndRestoresOnlyWithSoundOn) {
  // The last argument 0 keeps a driver already chosen in the environment; otherwise the dummy
  // driver lets the test run without a display.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_NE(SDL_SetVideoMode(32, 32, 16, 0), nullptr) << SDL_GetError();
  music_volume = 3;
  sfx_volume = 4;
  sound_on = 1;
  // 48 and 64 are the volumes 3 and 4 times 16, so the levels agree with the volumes before
  // minimizing and the restore has to arrive at the same pair.
  set_audio_levels(48, 64);
  suspended = true;
  minimize_game();
  EXPECT_EQ(music_level, 0);
  EXPECT_EQ(sfx_level, 0);
  restore_after_minimize();
  EXPECT_FALSE(suspended);
  EXPECT_EQ(music_level, 48);
  EXPECT_EQ(sfx_level, 64);

  // The volumes are still 3 and 4 here, so a restore that ignored sound_on would bring back 48 and
  // 64 instead of 0.
  sound_on = 0;
  set_audio_levels(0, 0);
  suspended = true;
  restore_after_minimize();
  EXPECT_FALSE(suspended) << "drawing resumes with sound off too";
  EXPECT_EQ(music_level, 0) << "sound off stays silent";
  EXPECT_EQ(sfx_level, 0);
  SDL_Quit();
}

// ---- whole-program runs ----

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A newline at the very end adds no empty line, but blank lines inside the text are kept:
  // "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then becomes size + 1 and
    // the loop ends.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Counts lines equal to the given one in full, so looking for "15" does not count a longer line
// that merely contains it.
int count_lines(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines_of(text)) n += l == line;
  return n;
}

// Width and height of a BMP the program saved, or 0 x 0.
void bmp_size(const std::string& path, int* w, int* h) {
  *w = *h = 0;
  if (SDL_Surface* s = SDL_LoadBMP(path.c_str())) {
    *w = s->w;
    *h = s->h;
    // SDL_LoadBMP hands over a new surface, which has to be freed here once its size is read.
    SDL_FreeSurface(s);
  }
}

// The comment and the blank line in the script take up no frame. "3 end" still lets frame 3 finish
// and write its line, hence three lines and not two.
TEST(Program, ShortRunWritesOneTraceLineAFrame) {
  TempMedia media;
  ProgramRun run = run_program(media, "# a comment\n\n3 end\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.trace_ok) << run.trace_text;
  // Must stop the test on failure: the loop below indexes the first three entries.
  ASSERT_EQ(run.trace.size(), 3u) << run.trace_text;
  for (int i = 0; i < 3; ++i) {
    const TraceLine& t = run.trace[i];
    EXPECT_EQ(t.frame, i + 1);
    EXPECT_EQ(t.screen, "intro");
    EXPECT_NE(t.phase, "-");
    EXPECT_EQ(t.frame_rate, 20);
    EXPECT_EQ(t.level, 1) << "no cont.tll";
    EXPECT_EQ(t.move_direction, 0);
    EXPECT_EQ(t.undo_count, 0);
    EXPECT_EQ(t.sound_on, 1);
    EXPECT_EQ(t.music_level, 5 * 16) << "default music volume 5";
    EXPECT_EQ(t.sfx_level, 8 * 16) << "default effects volume 8";
    EXPECT_EQ(t.music_name, "intro.mod");
  }
  // exactly the 13 fields, single spaces
  std::string first = lines_of(run.trace_text)[0];
  EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 12) << first;
}

// The frame times: one line a frame with the screen and phase the frame began
// in (the trace shows them after it), a work time, non-decreasing moments of
// showing and a processor time; the trace is the same with or without them.
TEST(Program, FrameTimesGiveOneLineAFrame) {
  TempMedia media;
  const std::string script = "10 key return\n40 end\n";
  ProgramRun plain = run_program(media, script);
  // The same script as the plain run with only the option added, so a difference between the two
  // traces can be put down to the timing output.
  ProgramRun run = run_program(media, script, {"--frame-times", media.root() + "/times.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.trace_text, plain.trace_text);
  // Reading is relative to the media folder, which lies directly under the root, so "../times.txt"
  // is the file named in the option.
  std::vector<std::string> lines = lines_of(media.read("../times.txt"));
  ASSERT_EQ(lines.size(), run.trace.size());
  unsigned long long last_shown = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    char screen[32], phase[64];
    int frame = 0;
    unsigned long long work = 0, shown = 0, cpu = 0;
    // The widths 31 and 63 leave room for the closing zero in the buffers of 32 and 64. sscanf
    // returns the number of fields it filled, so a line with a missing or non-numeric field gives
    // less than 6.
    ASSERT_EQ(sscanf(lines[i].c_str(), "%d %31s %63s %llu %llu %llu", &frame, screen, phase,
                     &work, &shown, &cpu), 6) << lines[i];
    EXPECT_EQ(frame, (int)i + 1);
    // Line i holds the state at the start of its frame, which is what the trace shows after the
    // frame before: the line of frame 2 is compared with trace[0]. Frame 1 has no earlier trace
    // line to compare with.
    if (i > 0) {
      EXPECT_EQ(screen, run.trace[i - 1].screen) << lines[i];
      EXPECT_EQ(phase, run.trace[i - 1].phase) << lines[i];
    }
    EXPECT_GE(shown, last_shown) << lines[i];
    last_shown = shown;
  }
  // A times file that cannot be created ends the program with an error status instead of a run
  // without times.
  ProgramRun unwritable = run_program(media, script, {"--frame-times", "/nonexistent/t.txt"});
  EXPECT_NE(unwritable.status, 0);
}

// The settings files as the first frame's trace shows them.
struct SettingsCase {
  const char* name;
  const char *opt, *cont;
  int level, sound_on, music_level, sfx_level;
};

// Googletest finds this by the argument's type, so it has to stay in the namespace of
// SettingsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class TraceOfSettings : public ::testing::TestWithParam<SettingsCase> {};

// Both files are written before the program starts, and a single frame is enough because the
// settings already show in the first trace line.
TEST_P(TraceOfSettings, ShowsTheSettingsFiles) {
  const SettingsCase& c = GetParam();
  TempMedia media;
  media.write("opt.tll", c.opt);
  media.write("cont.tll", c.cont);
  ProgramRun run = run_program(media, "1 end\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.trace.size(), 1u);
  EXPECT_EQ(run.trace[0].level, c.level);
  EXPECT_EQ(run.trace[0].sound_on, c.sound_on);
  EXPECT_EQ(run.trace[0].music_level, c.music_level);
  EXPECT_EQ(run.trace[0].sfx_level, c.sfx_level);
}

INSTANTIATE_TEST_SUITE_P(
    Program, TraceOfSettings,
    ::testing::Values(
        // sound off: the levels stay 0
        SettingsCase{"AsWritten", "3 4 0 1 0", "12", 12, 0, 0, 0},
        // options outside the screen's ranges: as written, each acting as the game
        // reads it (a sound on of 5 is on); a level beyond the table: the last
        SettingsCase{"OutsideTheirRangesAsWritten", "12 -3 0 0 5", "45", 30, 5, 12 * 16, -3 * 16},
        SettingsCase{"VolumesOfNineGiveLevelsOf144", "9 9 0 0 1", "1", 1, 1, 144, 144}),
    [](const ::testing::TestParamInfo<SettingsCase>& i) { return std::string(i.param.name); });

// Only a fades off of 1 turns the transitions off: one of 3 plays the game
// frame for frame as 0 does.
TEST(Program, AFadesOffOtherThanOneKeepsTheTransitions) {
  const std::string script = "40 key return\n41 keyup return\n120 shot s.bmp\n130 end\n";
  std::map<std::string, ProgramRun> runs;
  std::map<std::string, std::string> shots;
  for (const char* fades_off : {"0", "1", "3", "-2"}) {
    TempMedia media;
    media.write("opt.tll", std::string("5 8 0 ") + fades_off + " 1");
    runs[fades_off] = run_program(media, script);
    ASSERT_EQ(runs[fades_off].status, 0) << runs[fades_off].err;
    shots[fades_off] = read_file_text(media.root() + "/s.bmp");
  }
  EXPECT_NE(runs["1"].trace_text, runs["0"].trace_text) << "1 skips the transitions";
  for (const char* other : {"3", "-2"}) {
    EXPECT_EQ(runs[other].trace_text, runs["0"].trace_text) << other;
    EXPECT_TRUE(!shots["0"].empty() && shots[other] == shots["0"]) << other;
  }
}

// `lag` frames of exactly one period: every frame ends on its deadline and so late.
std::string lag_script(int lagged_frames, int last) {
  // For example, lag_script(2, 4) gives "1 lag 50", "2 lag 50" and "4 end". 50 ms is one frame at
  // the starting rate of 20 a second.
  std::string s;
  for (int f = 1; f <= lagged_frames; ++f) s += std::to_string(f) + " lag 50\n";
  return s + std::to_string(last) + " end\n";
}

// The rate changes within the eleventh late frame, so that frame's own trace line already shows
// 15. The program prints the new rate as a line of its own, once, and not again for frames 12 and
// 13.
TEST(Program, ElevenLateFramesLowerTheRateToFifteen) {
  TempMedia media;
  ProgramRun run = run_program(media, lag_script(11, 13));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.trace.size(), 13u);
  for (int f = 1; f <= 10; ++f) EXPECT_EQ(run.trace[f - 1].frame_rate, 20) << f;
  for (int f = 11; f <= 13; ++f) EXPECT_EQ(run.trace[f - 1].frame_rate, 15) << f;
  EXPECT_EQ(count_lines(run.err, "15"), 1) << run.err;
}

// The other side of the limit: one late frame fewer, with two ordinary frames after them, leaves
// the rate at 20 and prints nothing about it.
TEST(Program, TenLateFramesKeepTheRate) {
  TempMedia media;
  ProgramRun run = run_program(media, lag_script(10, 12));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.trace.size(), 12u);
  for (const TraceLine& t : run.trace) EXPECT_EQ(t.frame_rate, 20) << t.frame;
  EXPECT_EQ(count_lines(run.err, "15"), 0) << run.err;
}

// The frame of the last line is still played, so a script that stops at frame 7 gives seven trace
// lines.
TEST(Program, WithoutEndTheRunEndsAfterTheLastLine) {
  TempMedia media;
  ProgramRun run = run_program(media, "2 key right\n7 keyup right\n");
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.trace.size(), 7u);
  EXPECT_EQ(run.trace.back().frame, 7);
}

TEST(Program, EndStopsBeforeLaterLines) {
  TempMedia media;
  ProgramRun run = run_program(media, "3 end\n9 key q\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.trace.size(), 3u);
}

TEST(Program, ShotSavesTheDisplayOfTheConfiguredSize) {
  struct Case { const char* config; int w, h; bool message; } cases[] = {
      {"1 1 240 320", 240, 320, false},
      {"4 1 320 240", 320, 240, false},
      {nullptr, 480, 640, true},        // missing: the desktop profile
      {"4 0 240 320", 480, 640, true},  // scale below 1
      {"4 1 16383 240", 16383, 240, false},  // the widest display SDL 1.2 makes
      {"4 1 16384 240", 480, 640, true},     // one wider ended the game with SDL's error
  };
  for (const Case& c : cases) {
    TempMedia media;
    if (c.config)
      media.write("config.tll", c.config);
    else
      media.remove("config.tll");
    ProgramRun run = run_program(media, "2 shot first.bmp\n3 shot " + media.root() +
                                            "/second.bmp\n3 end\n");
    const char* label = c.config ? c.config : "(missing)";
    ASSERT_EQ(run.status, 0) << label << run.err;
    for (const char* name : {"/first.bmp", "/second.bmp"}) {
      int w, h;
      bmp_size(media.root() + name, &w, &h);
      EXPECT_EQ(w, c.w) << label << name;
      EXPECT_EQ(h, c.h) << label << name;
    }
    int messages = 0;
    for (const std::string& l : lines_of(run.err)) messages += l.find("config.tll") != l.npos;
    EXPECT_EQ(messages, c.message ? 1 : 0) << label << run.err;
  }
}

TEST(Program, MediaFolderBesideTheProgram) {
  TempMedia media;
  // This size differs from the 480 x 640 used when no configuration is found, so the size of the
  // picture proves that this folder was read.
  media.write("config.tll", "1 1 240 320");
  std::string copy = media.root() + "/quindle";
  std::error_code ec;
  ASSERT_TRUE(std::filesystem::copy_file(QUINDLE_BIN, copy, ec)) << ec.message();
  chmod(copy.c_str(), 0755);
  std::string script = media.root() + "/s.txt";
  media.write("../s.txt", "1 shot beside.bmp\n1 end\n");
  // No --media is given, so the copy has to find its media folder from its own path.
  ProgramRun run = run_program_raw({"--script", script}, media.root(), 120, copy.c_str());
  ASSERT_EQ(run.status, 0) << run.err;
  int w, h;
  bmp_size(media.root() + "/beside.bmp", &w, &h);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 320);
}

TEST(Program, MissingArchiveIndexEndsWithNonZeroStatus) {
  for (const char* index : {"msx.def", "gfx.def"}) {
    TempMedia media;
    media.remove(index);
    ProgramRun run = run_program(media, "5 end\n");
    EXPECT_NE(run.status, 0) << index;
    // Signal 0 tells an orderly exit from a crash, which would also count as not having succeeded.
    EXPECT_EQ(run.signal, 0) << index;
    EXPECT_NE(run.err.find(index), std::string::npos) << run.err;
    EXPECT_TRUE(run.trace.empty()) << "ended before the first frame";
  }
}

// A media folder that is not there (a mistyped --media, or a relative one from
// another working folder) is named as such, not reported as a missing config.tll
// and archive; the program ends before it opens a window.
TEST(Program, MissingMediaFolderIsNamed) {
  TempMedia media;
  media.write("file", "not a folder");
  struct Case {
    std::string dir, reason;
  } cases[] = {{media.root() + "/nothing/", "No such file or directory"},
               {media.root() + "/media/file", "not a folder"}};
  for (const Case& c : cases) {
    std::string trace = media.root() + "/trace.txt";
    ProgramRun run = run_program_raw({"--media", c.dir, "--trace", trace}, media.root());
    EXPECT_EQ(run.status, 1) << c.dir;
    // The message shows the folder with a slash at its end even if the option had none:
    // ".../media/file" is reported as ".../media/file/".
    std::string dir = c.dir.back() == '/' ? c.dir : c.dir + "/";
    // The whole error output is compared, so an additional complaint about config.tll or an
    // archive would fail the test.
    EXPECT_EQ(run.err, "No media folder " + dir + ": " + c.reason + "\n") << c.dir;
    EXPECT_EQ(read_file_text(trace), "") << "ended before the first frame";
  }
}

TEST(Program, NoUsableVideoModeEndsWithNonZeroStatus) {
  TempMedia media;
  ProgramRun run = run_program_raw({"--media", media.dir()}, media.root(), 120,
                                   QUINDLE_SUPPORT_BIN, {"SDL_VIDEODRIVER=no_such_driver"});
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.signal, 0);
  EXPECT_NE(run.err.find("video mode"), std::string::npos) << run.err;
}

// SDL turns closing the window, like a termination signal, into its quit
// request: the game ends as "Exit" does, with status 0. So does a closing
// terminal's hangup, which used to end the game at once.
TEST(Program, QuitRequestEndsInOrder) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempMedia media;
    std::string trace = media.root() + "/trace.txt";
    BackgroundRun run({"--media", media.dir(), "--trace", trace}, media.root());
    // Played in real time: wait until it runs its frames, then ask it to quit.
    EXPECT_TRUE(run.wait_until([&] { return parse_trace(read_file_text(trace)).size() >= 3; }));
    EXPECT_EQ(run.stop(signal), 0) << run.err();
  }
}

// A malformed line says what was wrong in it, and what would be right.
TEST(Program, MalformedScriptSaysWhatWasWrong) {
  struct Case { const char* line; std::vector<const char*> says; } cases[] = {
      {"1 key [enter]", {"line 1: unknown key name \"[enter]\": did you mean \"enter\"?",
                         "as SDL 1.2 names them", "\"return\""}},
      {"1 key Return", {"unknown key name \"Return\": did you mean \"return\"?"}},
      {"1 keyup 4]", {"unknown key name \"4]\": keys are named"}},
      {"1 key pagedown", {"unknown key name \"pagedown\": keys are named", "\"[4]\""}},
      {"1 key", {"\"key\" needs a key name", "\"left shift\""}},
      {"x key q", {"bad frame number \"x\""}},
      {"0 end", {"bad frame number \"0\" (frames count from 1)"}},
      {"1 jump", {"unknown verb \"jump\"", "key, keyup, press, release, hat, axis, button"}},
      {"1", {"missing verb", "key, keyup, press"}},
      {"1 press 10", {"\"press\" needs X Y"}},
      {"1 release 1 2 3", {"\"release\" needs X Y"}},
      {"1 lag -5", {"\"lag\" needs the milliseconds"}},
      {"1 shot", {"\"shot\" needs one file name"}},
      {"1 end now", {"\"end\" takes no arguments"}}};
  for (const Case& c : cases) {
    TempMedia media;
    ProgramRun run = run_program(media, std::string(c.line) + "\n9 end\n");
    EXPECT_EQ(run.status, 1) << c.line;
    size_t at = run.err.find("script.txt: line 1: ");
    // Must stop here if the text is missing, because substr throws when it is given npos as its
    // start.
    ASSERT_NE(at, std::string::npos) << run.err;
    std::string message = run.err.substr(at, run.err.find('\n', at) - at);  // all on one line
    for (const char* part : c.says) EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}

TEST(Program, MalformedScriptIsReportedWithItsLineNumber) {
  const char* bad_lines[] = {"x key q",      "0 end",        "1 jump",       "1 key",
                             "1 key nosuch", "1 press 10",   "1 press 10 y", "1 lag -5",
                             "1 lag",        "1 end now",    "1 shot",       "1 release 1 2 3",
                             "-3 key q",     "2.5 key q"};
  for (const char* bad : bad_lines) {
    TempMedia media;
    // A comment, a good line and a blank line come first, so the bad line is the fourth only if
    // all of them are counted. The trace must be empty although "1 key q" is valid: the script is
    // checked as a whole before the first frame.
    ProgramRun run = run_program(media, "# fine\n1 key q\n\n" + std::string(bad) + "\n9 end\n");
    EXPECT_NE(run.status, 0) << bad;
    EXPECT_EQ(run.signal, 0) << bad;
    EXPECT_NE(run.err.find("line 4"), std::string::npos) << bad << ": " << run.err;
    EXPECT_TRUE(run.trace.empty()) << bad;
  }
}

TEST(Program, KeyNamesAsSdlGivesThem) {
  TempMedia media;
  // Covers the different forms of a name: in brackets, a punctuation sign, a digit, and "left
  // shift", where the name goes on past the space.
  ProgramRun run = run_program(
      media, "1 key [4]\n2 key f1\n3 key `\n4 key return\n5 key left shift\n6 keyup 0\n6 end\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.trace.size(), 6u);
}

TEST(Program, RecordingReplaysToTheSameTrace) {
  TempMedia media;
  std::string recording = media.root() + "/recorded.txt";
  // Two events in one frame: the game takes one a frame, and records when it took it.
  ProgramRun first = run_program(
      media, "2 key right\n2 keyup right\n4 press 10 20\n4 release 11 21\n5 key left shift\n9 end\n",
      {"--record", recording});
  ASSERT_EQ(first.status, 0) << first.err;
  std::string recorded = read_file_text(recording);
  std::vector<std::string> events;
  for (const std::string& l : lines_of(recorded))
    if (!l.empty() && l[0] != '#') events.push_back(l);
  // The second event of frame 2 is taken in frame 3. In the same way the release of frame 4 moves
  // to 5, which pushes the key of frame 5 on to 6.
  std::vector<std::string> expected = {"2 key right",    "3 keyup right",  "4 press 10 20",
                                       "5 release 11 21", "6 key left shift", "9 end"};
  EXPECT_EQ(events, expected) << recorded;

  // The recording is played back unedited, its comment lines included. Each event now stands at
  // the frame where it was taken, so the trace has to match character for character.
  ProgramRun replay = run_program(media, recorded);
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.trace_text, first.trace_text);
}

// A frame of a thousand events, far more than SDL's queue holds: none is lost
// and nothing is said; the game takes them one a frame in the script's order,
// a later frame's event after them, as if the queue had no end.
TEST(Program, AFrameOfThousandsOfEventsOverflowsNothing) {
  const char* four[] = {"key x", "keyup x", "hat left", "hat centered"};
  const int n = 1000;
  std::string script;
  std::vector<std::string> expected;
  for (int i = 0; i < n; ++i) {
    script += std::string("1 ") + four[i % 4] + "\n";
    expected.push_back(std::to_string(i + 1) + " " + four[i % 4]);
  }
  script += "50 key y\n1100 end\n";
  expected.push_back(std::to_string(n + 1) + " key y");
  expected.push_back("1100 end");

  TempMedia media;
  std::string recording = media.root() + "/recorded.txt";
  ProgramRun run = run_program(media, script, {"--record", recording});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> events;
  for (const std::string& l : lines_of(read_file_text(recording)))
    if (!l.empty() && l[0] != '#') events.push_back(l);
  EXPECT_EQ(events, expected);
  // As many lines on the error stream as a run of no input says.
  ProgramRun quiet = run_program(media, "1100 end\n");
  EXPECT_EQ(lines_of(run.err).size(), lines_of(quiet.err).size()) << run.err.substr(0, 500);
}

TEST(Program, HelpListsTheOptions) {
  ProgramRun run = run_program_raw({"--help"}, "/tmp");
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--media", "--script", "--trace", "--record", "--seed", "--help",
                             "--frame-times"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(Program, BadOptionsEndWithNonZeroStatus) {
  const std::vector<std::string> cases[] = {
      {"--bogus"}, {"--script"}, {"--seed", "x"}, {"--script", "/nonexistent/script.txt"}};
  for (const auto& args : cases) {
    TempMedia media;
    // A valid media folder comes first, so the failure can only come from the option under test.
    std::vector<std::string> all = {"--media", media.dir()};
    all.insert(all.end(), args.begin(), args.end());
    ProgramRun run = run_program_raw(all, media.root());
    EXPECT_NE(run.status, 0) << args[0];
    EXPECT_EQ(run.signal, 0) << args[0];
    EXPECT_NE(run.err, "") << args[0];
  }
}

}  // namespace

// A run that does not end by itself is killed when its time is up, so a hung
// program can never hold up the suite.
TEST(TestSupport, AHungRunIsKilledAtItsTimeout) {
  // mkdtemp writes the real name over the X's, so this must be a writable array; afterwards it
  // holds the path used below.
  char tmpl[] = "/tmp/quindle-hang-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  ProgramRun run = run_program_raw({"30"}, tmpl, 1, "/bin/sleep");
  // A killed run has no exit status of its own: it is reported as -1, with the signal that ended
  // it.
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.signal, SIGKILL);
  rmdir(tmpl);
}

// Playing from the build folder leaves the player's options and progress in
// build/media; the tests' copies of the media start from the generated files
// all the same.
TEST(TestSupport, APlayedBuildFolderChangesNothingTestsSee) {
  TempMedia played;  // stands in for a build folder: <root>/media
  played.write("opt.tll", "5 8 0 1 1");  // fades switched off
  played.write("cont.tll", "7");
  played.write("cont.tll.Xy12Ab", "9");  // a save cut short
  TempMedia media(played.root().c_str());
  // Files that must be copied are checked first, otherwise an empty copy would also pass the
  // checks for absent files.
  EXPECT_TRUE(media.exists("config.tll"));
  EXPECT_TRUE(media.exists("level.txt"));
  for (const char* name : {"opt.tll", "cont.tll", "cont.tll.Xy12Ab"})
    EXPECT_FALSE(media.exists(name)) << name;
  ProgramRun run = run_program(media, "3 end\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace[0].phase, "faza1") << "the intro runs with fades, the default";
  EXPECT_EQ(run.trace[0].level, 1) << "no level reached yet";
}
