// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on malformed input: the media files that crashed it, files
// that are no regular files, and command lines that would destroy the script or
// lose what the program writes. Each run must end in order, with a message
// saying what was refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string FIXTURES = QUINDLE_SOURCE_DIR "/tests/fixtures/hardening/";

struct FixtureCase {
  const char* fixture;
  const char* placed_as;
  const char* index;     // an index written as "end" only, so the loose file is read
  std::string message;   // what stderr must hold; "{dir}" is the media folder
};

std::string with_dir(std::string text, const std::string& dir) {
  size_t at = text.find("{dir}");
  return at == std::string::npos ? text : text.replace(at, 5, dir);
}

// Each fixture in its place crashed the release build (or misled it); now the
// game starts, says what it refused, and plays on to the script's end.
TEST(MalformedMedia, EachCrashingFileIsRefusedAndTheGamePlaysOn) {
  const FixtureCase cases[] = {
      {"wav-channels-0.wav", "qd_1.wav", "msx.def", "Couldn't load {dir}qd_1.wav: channels not 1 or 2\n"},
      {"wav-msadpcm-blockalign-0.wav", "qd_1.wav", "msx.def",
       "Couldn't load {dir}qd_1.wav: block align does not match the ADPCM block layout\n"},
      {"wav-rate1-120KB.wav", "qd_1.wav", "msx.def",
       "Couldn't load {dir}qd_1.wav: rate outside 1000 to 192000 Hz\n"},
      {"bmp-bitcount-32776.bmp", "ja.bmp", "gfx.def",
       "Couldn't load ja.bmp: BMP bit count not 1, 4, 8, 16, 24 or 32\n"},
      {"config-46341x46341.tll", "config.tll", nullptr,
       "No usable config.tll, using the desktop profile 4 2 480 640\n"},
      {"config-scale-99999999.tll", "config.tll", nullptr,
       "No usable config.tll, using the desktop profile 4 2 480 640\n"},
      {"verdana12-rect-width-2147483647.txt", "verdana12.txt", nullptr,
       "Couldn't load verdana12.txt\n"},
      {"gfx.def-size-2147483647", "gfx.def", nullptr,
       "Couldn't load loading.jpg: {dir}gfx.pak is too short for loading.jpg\n"},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    TempMedia media;
    media.write(c.placed_as, read_file_text(FIXTURES + c.fixture));
    if (c.index) media.write(c.index, "end 0 0\n");
    // Into the game, a step with its sound, back out by the menu.
    ProgramRun run = run_program(media, "10 key return\n60 key right\n61 keyup right\n90 end\n");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(with_dir(c.message, media.dir())), std::string::npos) << run.err;
    EXPECT_EQ(run.trace.size(), 90u);
    if (!run.trace.empty()) {
      EXPECT_EQ(run.trace.back().screen, "gra");
    }
  }
}

// A named pipe in place of a file the program reads would block start-up for
// ever: it is reported and read as a missing file (the index, as ever, is fatal).
TEST(MalformedMedia, FilesThatAreNamedPipesNeverBlockStartUp) {
  struct Case { const char* name; int status; const char* message; } cases[] = {
      {"config.tll", 0, "Couldn't read {dir}config.tll: not a regular file\n"},
      {"opt.tll", 0, "Couldn't read {dir}opt.tll: not a regular file"},
      {"cont.tll", 0, "Couldn't read {dir}cont.tll: not a regular file"},
      {"level.txt", 0, "Couldn't load {dir}level.txt: not a regular file\n"},
      {"level_names.txt", 0, "Couldn't read {dir}level_names.txt: not a regular file\n"},
      {"verdana7.txt", 0, "Couldn't load verdana7.txt\n"},
      {"gfx.pak", 0, "Couldn't load intro.jpg: not a regular file\n"},
      {"gfx.def", 1, "Couldn't load {dir}gfx.def\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempMedia media;
    media.remove(c.name);
    ASSERT_EQ(mkfifo(media.path(c.name).c_str(), 0600), 0);
    ProgramRun run = run_program(media, "20 end\n", {}, 60);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(with_dir(c.message, media.dir())), std::string::npos) << run.err;
  }
}

// --trace or --record naming the script, or each other, would truncate the file
// before it is read: refused, status 1, and the script is left as it was.
TEST(CommandLine, OutputsNamingTheScriptOrEachOtherAreRefused) {
  TempMedia media;
  const std::string script = media.root() + "/play.txt", text = "5 key return\n9 end\n";
  ASSERT_EQ(symlink(script.c_str(), (media.root() + "/link.txt").c_str()), 0);
  ASSERT_EQ(write_file_text(script, text), true);
  ASSERT_EQ(link(script.c_str(), (media.root() + "/hard.txt").c_str()), 0);
  struct Case { std::vector<std::string> args; const char* message; } cases[] = {
      {{"--script", script, "--trace", script}, "--script and --trace name the same file"},
      {{"--script", script, "--record", script}, "--script and --record name the same file"},
      {{"--script", "play.txt", "--record", "./play.txt"}, "--script and --record name the same file"},
      {{"--script", script, "--trace", "link.txt"}, "--script and --trace name the same file"},
      {{"--script", script, "--record", "hard.txt"}, "--script and --record name the same file"},
      {{"--script", script, "--trace", "new.txt", "--record", "./new.txt"},
       "--trace and --record name the same file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--media", media.dir()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun run = run_program_raw(args, media.root());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(read_file_text(script), text);
    EXPECT_FALSE(access((media.root() + "/new.txt").c_str(), F_OK) == 0) << "nothing opened";
  }
  // Different files are fine, also when the outputs do not exist yet.
  ProgramRun run = run_program_raw(
      {"--media", media.dir(), "--script", script, "--trace", "t.txt", "--record", "r.txt"},
      media.root());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file_text(script), text);
}

// Each gets a message of its own, and a run whose outputs were lost ends with 1.
TEST(CommandLine, UnusableScriptsAndOutputsAreReportedPrecisely) {
  TempMedia media;
  write_file_text(media.root() + "/play.txt", "5 key return\n9 end\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--script", media.dir()}, 1, ": couldn't read the script: not a regular file\n"},
      {{"--script", FIXTURES + "script-nul.txt"}, 1, "script-nul.txt: line 2: NUL byte in the line\n"},
      {{"--script", "play.txt", "--trace", "/dev/full"}, 1,
       "Couldn't write /dev/full: No space left on device\n"},
      {{"--script", "play.txt", "--record", "/dev/full"}, 1,
       "Couldn't write /dev/full: No space left on device\n"},
      {{"--script", "play.txt", "--seed", "4294967296"}, 1, "Bad seed: 4294967296"},
      {{"--script", "play.txt", "--seed", "99999999999999999999999"}, 1, "Bad seed: 9999"},
      {{"--script", "play.txt", "--seed", "+5"}, 1, "Bad seed: +5"},
      {{"--script", "play.txt", "--seed", "4294967295"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    std::vector<std::string> args = {"--media", media.dir()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun run = run_program_raw(args, media.root());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (*c.message) {
      EXPECT_EQ(run.err.find(c.message), run.err.rfind(c.message)) << "once: " << run.err;
    }
  }
}

// A folder option must name a folder the game's paths can hold: an empty name
// (taken as "/", where root would have written /cont.tll) and a --data too
// long for a path are refused with status 1 before anything is opened.
TEST(CommandLine, EmptyOrTooLongFolderNamesAreRefused) {
  TempMedia media;
  write_file_text(media.root() + "/play.txt", "5 end\n");
  const std::string too_long = media.root() + "/" + std::string(260, 'd');
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"empty --data", {"--media", media.dir(), "--data", ""},
       "--data needs a folder name, not an empty one\n"},
      {"empty --media", {"--media", "", "--data", media.root()},
       "--media needs a folder name, not an empty one\n"},
      {"--data too long", {"--media", media.dir(), "--data", too_long},
       "The --data folder's name is too long (paths hold 255 characters): " + too_long + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--script", "play.txt", "--trace", "t.txt"});
    ProgramRun run = run_program_raw(args, media.root());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(access((media.root() + "/t.txt").c_str(), F_OK) == 0) << "nothing opened";
    EXPECT_FALSE(media.exists("cont.tll") || media.exists("opt.tll"));
  }
}

}  // namespace
