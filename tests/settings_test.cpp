// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and progress files: config.tll, opt.tll, cont.tll, and format_number.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include "app/settings.h"
#include "res/archive.h"
#include "res/sound.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

// Drives the settings code against real files and compares the program's globals, the bytes on
// disk and the text on stderr with the expected values. The fixture makes a temporary folder and
// points media_folder at it; a test then writes a file, calls a read function and looks at the
// globals, or sets the globals, saves and reads the file back. The globals outlive a test, so
// values that matter to a result are set in the test or loaded from a file first. Messages are
// caught between CaptureStderr and GetCapturedStderr, which must come in pairs. The test at the
// end needs no files and checks number text alone.
class Settings : public ::testing::Test {
 protected:
  // With no data folder given and the game not installed, saves go to media_folder, so reads and
  // saves meet in the same temporary folder.
  void SetUp() override {
    snprintf(media_folder, sizeof media_folder, "%s", folder.c_str());
    choose_save_folder(nullptr, false);
    video_change_pending = false;
  }
  // ASSERT_TRUE needs a void function and on failure leaves only this helper: the test is marked
  // as failed but runs on.
  void write(const char* name, const std::string& text) { ASSERT_TRUE(temp.write(name, text)); }
  std::string read(const char* name) { return temp.read(name); }
  // Names starting with a dot are left out, and a folder that cannot be opened gives an empty
  // list. The order is whatever readdir returns, so compare the whole list only when at most one
  // file is expected, otherwise its size.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  TempDir temp{"quindle-settings"};
  // Members are initialised in the order of declaration, so temp has to stand above this one. File
  // names are appended directly, so the path must end in a slash.
  const std::string folder = temp.dir();
};

// The fields stand in the order of the numbers in config.tll, so a row such as "3 2 320 240" reads
// the same as its expected values.
struct Device { int scheme, scale, width, height; };

TEST_F(Settings, ConfigGivesTheDevice) {
  struct Case { const char* text; Device want; } cases[] = {
      {"1 1 240 320", {1, 1, 240, 320}},
      {"2 1 240 320\n", {2, 1, 240, 320}},
      {"4 1 800 600", {4, 1, 800, 600}},
      {"3 2 320 240", {3, 2, 320, 240}},  // an unknown scheme is no fault: no key help
  };
  for (const Case& c : cases) {
    write("config.tll", c.text);
    testing::internal::CaptureStderr();
    read_config();
    // A usable file must be taken silently; with or without a newline at the end makes no
    // difference.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.text;
    EXPECT_EQ(control_scheme, c.want.scheme) << c.text;
    EXPECT_EQ(ui_scale, c.want.scale) << c.text;
    EXPECT_EQ(config_width, c.want.width) << c.text;
    EXPECT_EQ(config_height, c.want.height) << c.text;
  }
}

TEST_F(Settings, UnusableConfigFallsBackToTheDesktopOnce) {
  const char* cases[] = {nullptr, "", "1 1 240", "x", "1 0 240 320", "1 1 0 320",
                         "1 1 240 0", "1 -2 240 320", "1 1 -240 320",
                         // beyond any display: the byte count of the mode wraps inside
                         // SDL, the scale overflows the layouts
                         "4 2 46341 46341", "4 1 40000 60000", "4 1 16385 16", "4 1 16 16385",
                         // SDL 1.2 makes no surface 16384 wide
                         "4 2 16384 640", "4 1 16 16384",
                         "4 9 480 640", "4 99999999 480 640",
                         // too large for an int: never wrapped into a usable value
                         "4 2 480 4294967936", "4 4294967298 480 640"};
  for (const char* text : cases) {
    unlink((folder + "config.tll").c_str());
    if (text) write("config.tll", text);
    testing::internal::CaptureStderr();
    read_config();
    std::string err = testing::internal::GetCapturedStderr();
    const char* label = text ? text : "(missing)";
    EXPECT_NE(err.find("config.tll"), std::string::npos) << label;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << label;
    EXPECT_EQ(control_scheme, 4) << label;
    EXPECT_EQ(ui_scale, 2) << label;
    EXPECT_EQ(config_width, 480) << label;
    EXPECT_EQ(config_height, 640) << label;
  }
}

// Same order as the five numbers in opt.tll.
struct Opts { int music, sfx, full, fades_off, sound; };

// Uses EXPECT rather than ASSERT, so one run shows every option that differs, with the label
// telling which case it was.
void expect_options(const Opts& o, const char* label) {
  EXPECT_EQ(music_volume, o.music) << label;
  EXPECT_EQ(sfx_volume, o.sfx) << label;
  EXPECT_EQ(full_screen, o.full) << label;
  EXPECT_EQ(fades_off, o.fades_off) << label;
  EXPECT_EQ(sound_on, o.sound) << label;
}

TEST_F(Settings, TheLargestUsableConfigIsTaken) {
  write("config.tll", "4 8 16383 16383");
  read_config();
  EXPECT_EQ(ui_scale, 8);
  EXPECT_EQ(config_width, 16383);
  EXPECT_EQ(config_height, 16383);
}

TEST_F(Settings, TheFixturesOfUnusableConfigsFallBack) {
  for (const char* name : {"config-46341x46341.tll", "config-scale-99999999.tll"}) {
    // read_config takes no name, so the fixture's text is copied to config.tll in the temporary
    // folder.
    write("config.tll",
          read_file_text(std::string(QUINDLE_SOURCE_DIR "/tests/fixtures/hardening/") + name));
    testing::internal::CaptureStderr();
    read_config();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No usable config.tll, using the desktop profile 4 2 480 640\n")
        << name;
    EXPECT_EQ(ui_scale, 2) << name;
    EXPECT_EQ(config_width, 480) << name;
    EXPECT_EQ(config_height, 640) << name;
  }
}

// A number too large for an int ends the reading with a message naming the
// file; the values before it stand, the rest keep their defaults.
TEST_F(Settings, NumbersTooLargeForAnIntAreReportedNotWrapped) {
  // The 3 is taken and the second number ends the reading. The remaining 1 1 0 are the opposite of
  // the defaults 0 0 1, so the check below would show it if reading went on.
  write("opt.tll", "3 99999999999 1 1 0");
  testing::internal::CaptureStderr();
  read_options();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "opt.tll: number 2 out of range\n");
  expect_options({3, 8, 0, 0, 1}, "opt.tll");

  write("cont.tll", "4294967308");  // 12 after wrapping
  // A 7 differs from the wrapped value 12 and from the first level, so it can only survive if the
  // variable is left alone.
  current_level = 7;
  testing::internal::CaptureStderr();
  load_progress();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cont.tll: number 1 out of range\n");
  EXPECT_EQ(current_level, 7);
}

// A named pipe (which would block start-up) or a folder in place of a settings
// file is reported and read as missing.
TEST_F(Settings, FilesThatAreNoRegularFilesAreReportedAndNotRead) {
  for (const char* name : {"config.tll", "opt.tll", "cont.tll"}) {
    // Opening a pipe for reading blocks until someone opens it for writing, so code that opens it
    // plainly would hang this test instead of failing it.
    ASSERT_EQ(mkfifo((folder + name).c_str(), 0600), 0);
  }
  testing::internal::CaptureStderr();
  current_level = 5;
  read_config();
  read_options();
  load_progress();
  std::string err = testing::internal::GetCapturedStderr();
  for (const char* name : {"config.tll", "opt.tll", "cont.tll"})
    EXPECT_NE(err.find("Couldn't read " + folder + name + ": not a regular file"),
              std::string::npos)
        << err;
  // The pipe counts as a missing file: the desktop profile and default options apply, and the
  // level stays as it was.
  EXPECT_EQ(config_width, 480);
  expect_options({5, 8, 0, 0, 1}, "pipe");
  EXPECT_EQ(current_level, 5);
}

// Values outside the ranges the options screen keeps to are kept as written
// (the game reads each as it stands: only a fades off of 1 turns the
// transitions off); only those the game's arithmetic cannot hold are refused,
// as a number too large for an int is: the rest keep their defaults.
TEST_F(Settings, OptionsReadOverDefaultsAsWritten) {
  struct Case { const char* text; Opts want; const char* message; } cases[] = {
      {nullptr, {5, 8, 0, 0, 1}, ""},
      {"", {5, 8, 0, 0, 1}, ""},
      {"3 4", {3, 4, 0, 0, 1}, ""},
      {"0 0 1 1 0", {0, 0, 1, 1, 0}, ""},
      {"7 x 1", {7, 8, 0, 0, 1}, ""},        // stops at the first malformed value
      {"junk", {5, 8, 0, 0, 1}, ""},
      {"9 -1 2 3 7", {9, -1, 2, 3, 7}, ""},  // outside the screen's ranges: as written
      {"8 8 0 0 1 99", {8, 8, 0, 0, 1}, ""},
      {"-100 100", {-100, 100, 0, 0, 1}, ""},
      // the largest the arithmetic holds: 16 times a volume, 1 minus a switch
      {"134217727 -134217728 -2147483646 2147483647 -2147483648",
       {134217727, -134217728, -2147483646, 2147483647, INT_MIN}, ""},
      {"134217728 4", {5, 8, 0, 0, 1}, "opt.tll: number 1 out of range\n"},
      {"3 -134217729 1", {3, 8, 0, 0, 1}, "opt.tll: number 2 out of range\n"},
      {"3 4 -2147483647 1", {3, 4, 0, 0, 1}, "opt.tll: number 3 out of range\n"},
      {"3 4 1 -2147483648 0", {3, 4, 1, 0, 1}, "opt.tll: number 4 out of range\n"},
  };
  for (const Case& c : cases) {
    unlink((folder + "opt.tll").c_str());
    if (c.text) write("opt.tll", c.text);
    music_volume = sfx_volume = full_screen = fades_off = sound_on = 42;
    testing::internal::CaptureStderr();
    read_options();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << (c.text ? c.text : "");
    expect_options(c.want, c.text ? c.text : "(missing)");
  }
}

TEST_F(Settings, ProgressReadAndBroughtIntoTheLevelTable) {
  // With no number to read, the level stays as it was before. Otherwise it is clamped to 1..30: 31
  // and 999999 give 30, 0 and -4 give 1.
  struct Case { const char* text; int before, want; } cases[] = {
      {nullptr, 1, 1}, {"", 1, 1},   {"x", 1, 1},    {"12", 1, 12}, {"30", 1, 30},
      {"1", 9, 1},     {"31", 1, 30}, {"0", 5, 1},   {"-4", 5, 1},  {"999999", 1, 30},
      {"17 3", 1, 17}};
  for (const Case& c : cases) {
    unlink((folder + "cont.tll").c_str());
    if (c.text) write("cont.tll", c.text);
    current_level = c.before;
    load_progress();
    EXPECT_EQ(current_level, c.want) << (c.text ? c.text : "(missing)");
  }
}

TEST_F(Settings, ProgressWrittenAndReadBack) {
  for (int level : {1, 12, 30}) {
    current_level = level;
    save_progress();
    EXPECT_EQ(read("cont.tll"), std::to_string(level));
    // 0 is no valid level, so the check below passes only if load_progress really takes the value
    // from the file.
    current_level = 0;
    load_progress();
    EXPECT_EQ(current_level, level);
  }
  EXPECT_EQ(files(), std::vector<std::string>{"cont.tll"}) << "no temporary file left";
}

TEST_F(Settings, SavingReplacesTheFileInsteadOfRewritingIt) {
  // A reader holding the old file still sees it whole: the new one was made
  // beside it and renamed over it, never truncated in place.
  write("cont.tll", "5");
  FILE* old = fopen((folder + "cont.tll").c_str(), "rb");
  ASSERT_NE(old, nullptr);
  current_level = 7;
  save_progress();
  // Nothing was read through old before the save, so the 5 comes from the old file's data and not
  // from a stdio buffer.
  int seen = 0;
  EXPECT_EQ(fscanf(old, "%d", &seen), 1);
  EXPECT_EQ(seen, 5);
  fclose(old);
  EXPECT_EQ(read("cont.tll"), "7");
}

TEST_F(Settings, SavedFilesGetTheModeAPlainWriteWouldGiveThem) {
  // A new file: what the user's umask allows of read and write for all; a
  // file that was there keeps its own mode.
  mode_t mask = umask(022);
  current_level = 4;
  save_progress();
  struct stat st;
  ASSERT_EQ(stat((folder + "cont.tll").c_str(), &st), 0);
  // 0666 without the bits of umask 022 is 0644.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // A new file could not get 0664 under umask 022, so finding it after the next save proves that
  // the mode was carried over.
  ASSERT_EQ(chmod((folder + "cont.tll").c_str(), 0664), 0);
  // The level has to change, since a save with the same content is skipped and would leave the
  // mode alone anyway.
  current_level = 5;
  save_progress();
  ASSERT_EQ(stat((folder + "cont.tll").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  // opt.tll does not exist yet, so it gets 0666 without 077, which is 0600.
  umask(077);
  save_options(true);
  ASSERT_EQ(stat((folder + "opt.tll").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The umask belongs to the whole process and would otherwise affect the tests that run later.
  umask(mask);
}

TEST_F(Settings, SavingIntoAMissingFolderWritesNothingAndGoesOn) {
  // The folder gone/ is never made. files() still lists its parent, so the last check also shows
  // that saving did not create it.
  snprintf(media_folder, sizeof media_folder, "%s", (folder + "gone/").c_str());
  current_level = 3;
  testing::internal::CaptureStderr();
  save_progress();
  save_options(true);
  // Ends the capture and drops the text; what is said here is left open.
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(files().empty());
}

TEST_F(Settings, SaveOptionsKeepingSound) {
  music_volume = 3;
  sfx_volume = 4;
  full_screen = 0;
  fades_off = 1;
  sound_on = 0;
  set_audio_levels(0, 0);
  // With true the sound switch and the audio levels stay as they are, and the 0 goes into the
  // file.
  save_options(true);
  EXPECT_EQ(read("opt.tll"), "3 4 0 1 0");
  EXPECT_EQ(sound_on, 0);
  EXPECT_EQ(music_level, 0);
  EXPECT_EQ(sfx_level, 0);
  read_options();
  expect_options({3, 4, 0, 1, 0}, "read back");
  EXPECT_EQ(files(), std::vector<std::string>{"opt.tll"});
}

TEST_F(Settings, LeavingOptionsWithSoundOffStoresZeroThenSwitchesSoundOn) {
  music_volume = 2;
  sfx_volume = 6;
  full_screen = fades_off = 0;
  sound_on = 0;
  set_audio_levels(0, 0);
  // With false the file is written first, still with sound 0, and then sound is switched on in
  // memory. File and memory differ until the next save.
  save_options(false);
  EXPECT_EQ(read("opt.tll"), "2 6 0 0 0") << "the file keeps the earlier value";
  EXPECT_EQ(sound_on, 1);
  // A volume step is worth 16 here: 2 * 16 = 32, and 6 * 16 = 96 below.
  EXPECT_EQ(music_level, 32);
  EXPECT_EQ(sfx_level, 96);
  save_options(true);
  EXPECT_EQ(read("opt.tll"), "2 6 0 0 1") << "the next save stores 1";
}

// Newlines are dropped and a last piece without one still counts: "a\nb" gives two lines, "a\n"
// gives one and an empty text gives none. An empty line in the middle is kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A file's modification time set far back, so that any rewrite shows.
void age(const std::string& path) {
  // The two entries are access and modification time. Whole seconds let st_mtime be compared
  // exactly.
  struct timeval old[2] = {{946684800, 0}, {946684800, 0}};
  EXPECT_EQ(utimes(path.c_str(), old), 0) << path;
}
time_t modified(const std::string& path) {
  struct stat st;
  // A missing file gives 0, which never equals the time set by age, so it cannot pass for an
  // untouched file.
  return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// A save file in a state that keeps it from being read. Each is made by
// `make` in the folder; `unprivileged` ones only stop a process without
// root's rights.
struct Unreadable {
  const char* label;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*make)(const std::string& path);
  bool unprivileged;
};
const Unreadable kUnreadable[] = {
    {"no permission", [](const std::string& p) {
       // The content must be written before the mode is taken away, as mode 0 would stop the write
       // too.
       write_file_text(p, "25");
       chmod(p.c_str(), 0);
     }, true},
    {"a symbolic link to itself", [](const std::string& p) {
       // The link can never be resolved, so opening it fails although the name exists in the
       // folder.
       EXPECT_EQ(symlink(p.c_str(), p.c_str()), 0);
     }, false},
    {"a folder", [](const std::string& p) { EXPECT_EQ(mkdir(p.c_str(), 0755), 0); }, false},
    {"a named pipe", [](const std::string& p) { EXPECT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
};

// The fault was: such a file counted as missing, and the next save replaced it
// (the level reached, 25, became 2 after one level).
TEST_F(Settings, AFileThatCannotBeReadIsReportedAndNeverSavedOver) {
  for (const Unreadable& u : kUnreadable) {
    for (const char* name : {"cont.tll", "opt.tll"}) {
      TempDir place("quindle-unreadable");
      // The process without root's rights must be able to create the other save file in this
      // folder.
      give_to_unprivileged(place.dir());
      std::string path = place.path(name);
      u.make(path);
      struct stat before;
      // lstat looks at the entry itself; stat would fail on the link that points to itself.
      ASSERT_EQ(lstat(path.c_str(), &before), 0) << u.label;
      auto check = [&] {
        snprintf(media_folder, sizeof media_folder, "%s", place.dir().c_str());
        choose_save_folder(nullptr, false);
        current_level = 1;
        testing::internal::CaptureStderr();
        read_options();
        load_progress();
        std::string err = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines = lines_of(err);
        // One line, because the other file is merely missing and that is not reported.
        ASSERT_EQ(lines.size(), 1u) << u.label << " " << name << ": " << err;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("will not save over it"), std::string::npos) << lines[0];
        expect_options({5, 8, 0, 0, 1}, u.label);
        EXPECT_EQ(current_level, 1) << u.label;

        // Both files need new content here, otherwise the saves would be skipped as unchanged and
        // the inode check would prove nothing.
        current_level = 2;
        music_volume = 3;
        testing::internal::CaptureStderr();
        save_progress();
        save_options(true);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once, when read";
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << u.label;
        // A rename over the path would bring a new inode. st_mode also holds the file type, so a
        // pipe has to remain a pipe.
        EXPECT_EQ(after.st_ino, before.st_ino) << u.label << " " << name << " was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode) << u.label;
        // The other file was readable (missing) and is saved as ever.
        const char* other = std::string(name) == "cont.tll" ? "opt.tll" : "cont.tll";
        EXPECT_NE(read_file_text(place.path(other)), "") << u.label << " " << other;
      };
      // Root can read a file whatever its mode, so the permission case only means something
      // without root's rights.
      if (u.unprivileged)
        EXPECT_TRUE(run_unprivileged(check)) << u.label << " " << name;
      else
        check();
    }
  }
}

TEST_F(Settings, AFailedSaveSaysOnceWhichFileAndWhyAndKeepsTheOldFile) {
  give_to_unprivileged(folder);
  write("cont.tll", "25");
  write("opt.tll", "1 2 0 0 1");
  EXPECT_TRUE(run_unprivileged([&] {
    chmod(folder.c_str(), 0555);  // a read-only folder
    read_options();
    load_progress();
    EXPECT_EQ(current_level, 25);
    current_level = 26;
    music_volume = 4;
    testing::internal::CaptureStderr();
    save_progress();
    save_options(true);
    std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u) << "the other file's same failure is not told again";
    EXPECT_NE(lines[0].find(folder + "cont.tll"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Permission denied"), std::string::npos) << lines[0];
    // Level after level the same failure is not said again.
    testing::internal::CaptureStderr();
    current_level = 27;
    save_progress();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read("opt.tll"), "1 2 0 0 1") << "the old file stays whole";
    // Once saving works again, the next save does what failed before too,
    // and a new failure is told anew.
    chmod(folder.c_str(), 0755);
    save_progress();
    EXPECT_EQ(read("cont.tll"), "27");
    EXPECT_EQ(read("opt.tll"), "4 2 0 0 1");
    chmod(folder.c_str(), 0555);
    current_level = 28;
    testing::internal::CaptureStderr();
    save_progress();
    EXPECT_EQ(lines_of(testing::internal::GetCapturedStderr()).size(), 1u);
    chmod(folder.c_str(), 0755);
  }));
  EXPECT_EQ(read("cont.tll"), "27");
  EXPECT_EQ(files().size(), 2u) << "no temporary file left";
}

// A level completed rewrote opt.tll every time though nothing in it changed;
// each write costs an fsync.
TEST_F(Settings, AnUnchangedFileIsNotWrittenAgain) {
  music_volume = 3;
  sfx_volume = 4;
  full_screen = fades_off = 0;
  sound_on = 1;
  current_level = 6;
  save_options(true);
  save_progress();
  // Set back after the first saves; a later rewrite would bring the time to the present.
  age(folder + "opt.tll");
  age(folder + "cont.tll");
  for (int i = 0; i < 3; ++i) {
    save_options(true);
    save_progress();
  }
  EXPECT_EQ(modified(folder + "opt.tll"), 946684800) << "never rewritten";
  EXPECT_EQ(modified(folder + "cont.tll"), 946684800);

  // The hand edit adds only a space at the end: same values, other bytes. The save must therefore
  // compare with what is on disk now, not with values it remembers writing.
  struct Case { const char* label; void (*change)(const std::string& path); } cases[] = {
      {"changed by hand", [](const std::string& p) { write_file_text(p, "3 4 0 0 1 "); }},
      {"removed", [](const std::string& p) { unlink(p.c_str()); }},
  };
  for (const Case& c : cases) {
    c.change(folder + "opt.tll");
    save_options(true);
    EXPECT_EQ(read("opt.tll"), "3 4 0 0 1") << c.label;
  }
  current_level = 7;
  save_progress();
  EXPECT_EQ(read("cont.tll"), "7");
  EXPECT_NE(modified(folder + "cont.tll"), 946684800) << "a new level is saved";
}

// A deferred save was kept as a temporary file until its fsync, half a second
// later, so a kill meanwhile lost it. It is in place at once; only the flush
// to the disk waits.
TEST_F(Settings, DeferredSavesAreInPlaceAtOnceAndFlushedLater) {
  write("cont.tll", "4");
  defer_saves(true);
  current_level = 5;
  save_progress();
  EXPECT_EQ(read("cont.tll"), "5") << "in place from the frame that saves it";
  EXPECT_EQ(files().size(), 1u) << "no temporary file waits";
  current_level = 6;
  save_progress();
  music_volume = 1;
  save_options(true);
  EXPECT_EQ(read("cont.tll"), "6");
  EXPECT_EQ(read("opt.tll").substr(0, 2), "1 ");
  finish_saves();
  current_level = 8;
  save_progress();
  for (int frame = 1; frame <= 10; ++frame) settle_saves();
  EXPECT_EQ(read("cont.tll"), "8");
  current_level = 9;
  save_progress();
  defer_saves(false);  // ending deferral flushes what waits
  EXPECT_EQ(read("cont.tll"), "9");
  EXPECT_EQ(files().size(), 2u) << "no temporary file left";
}

// A save never lowers the level reached on disk (another game on the same
// folder may have got further); what reads as no level is replaced.
TEST_F(Settings, SavingNeverLowersTheLevelReachedOnDisk) {
  struct Case { const char* on_disk; int level; const char* after; } cases[] = {
      {"5", 2, "5"},    {"5", 5, "5"},   {"5", 6, "6"},  {"30", 1, "30"},
      {"99", 30, "99"},  // reads as 30
      {"0", 1, "0"},  // reads as 1
      {"0", 2, "2"},    {"x", 3, "3"},   {"", 2, "2"},   {nullptr, 1, "1"},
  };
  for (const Case& c : cases) {
    if (c.on_disk)
      write("cont.tll", c.on_disk);
    else
      unlink((folder + "cont.tll").c_str());
    current_level = c.level;
    save_progress();
    EXPECT_EQ(read("cont.tll"), c.after) << (c.on_disk ? c.on_disk : "none") << " then " << c.level;
    EXPECT_EQ(current_level, c.level) << "the game plays on from its own level";
  }
}

// Temporary files of saves cut short by a kill are cleared at the next start;
// nothing else in the folder is touched.
TEST_F(Settings, StrayTemporaryFilesOfSavesAreRemoved) {
  for (const char* name : {"cont.tll.a1B2c3", "opt.tll.ZZZZZZ", "cont.tll.a1B2c", "opt.tll.a1B2c3d",
                           "cont.tll.a1-2c3", "level.tll.a1B2c3", "cont.tll"})
    write(name, "1");
  mkdir((folder + "opt.tll.Folder").c_str(), 0755);
  remove_stray_saves();
  std::vector<std::string> left = files();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"cont.tll", "cont.tll.a1-2c3", "cont.tll.a1B2c",
                                            "level.tll.a1B2c3", "opt.tll.Folder",
                                            "opt.tll.a1B2c3d"}));
  rmdir((folder + "opt.tll.Folder").c_str());
}

// The folder of the saves, for each way the game can run.
TEST_F(Settings, SaveFolderFollowsHowTheGameRuns) {
  TempDir home("quindle-home");
  std::string media = folder;
  // The rows show the precedence: a folder given by --data wins and gets a slash if it lacks one,
  // then an absolute XDG_DATA_HOME, then the home folder. A relative XDG_DATA_HOME is ignored, and
  // a game that is not installed saves to the media folder.
  struct Case {
    const char* label;
    const char* data;
    bool installed;
    const char* xdg;   // nullptr: unset
    const char* home;  // "HOME": the temp home
    std::string want;
  } cases[] = {
      {"a build folder", nullptr, false, nullptr, "HOME", media},
      {"installed", nullptr, true, nullptr, "HOME", home.dir() + ".local/share/quindle/"},
      {"installed, XDG_DATA_HOME", nullptr, true, "/xdg", "HOME", "/xdg/quindle/"},
      {"XDG_DATA_HOME relative", nullptr, true, "rel", "HOME",
       home.dir() + ".local/share/quindle/"},
      {"--data", "/given", true, "/xdg", "HOME", "/given/"},
      {"--data with slash", "/given/", false, nullptr, "HOME", "/given/"},
  };
  // Copied into a string because the pointer from getenv may become invalid once setenv changes
  // the variable.
  std::string old_home = getenv("HOME") ? getenv("HOME") : "";
  for (const Case& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.dir().c_str(), 1);
    choose_save_folder(c.data, c.installed);
    EXPECT_EQ(std::string(save_folder()), c.want) << c.label;
  }
  unsetenv("XDG_DATA_HOME");

  // Installed: the shipped files are the defaults; the first save makes the
  // user's folder and writes only there.
  write("opt.tll", "2 3 0 1 1");
  write("cont.tll", "9");
  choose_save_folder(nullptr, true);
  read_options();
  load_progress();
  expect_options({2, 3, 0, 1, 1}, "shipped defaults");
  EXPECT_EQ(current_level, 9);
  current_level = 10;
  save_progress();
  save_options(true);
  std::string user = home.dir() + ".local/share/quindle/";
  EXPECT_EQ(read_file_text(user + "cont.tll"), "10");
  // The options still equal the shipped ones just read, so no user copy is made until a value
  // changes, as the volume does next.
  EXPECT_FALSE(std::ifstream(user + "opt.tll")) << "unchanged from the shipped file";
  music_volume = 7;
  save_options(true);
  EXPECT_EQ(read_file_text(user + "opt.tll"), "7 3 0 1 1");
  struct stat st;
  ASSERT_EQ(stat(user.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "private to the user";
  EXPECT_EQ(read("cont.tll"), "9") << "the media folder is never written";
  // Different from the user's 10, so the level after loading tells which of the two files was
  // read.
  write("cont.tll", "3");
  load_progress();
  EXPECT_EQ(current_level, 10) << "the user's file wins over the shipped one";

  // Nowhere to save: said once, nothing written.
  unsetenv("HOME");
  choose_save_folder(nullptr, true);
  testing::internal::CaptureStderr();
  // Two levels fail in a row, but only one message may come out.
  for (int level : {11, 12}) {
    current_level = level;
    save_progress();
  }
  std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStderr());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cont.tll"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("HOME"), std::string::npos) << lines[0];
  // Still the 3 written above: saving must not fall back to the media folder.
  EXPECT_EQ(read("cont.tll"), "3");
  setenv("HOME", old_home.c_str(), 1);
}

// A save folder whose files' names do not fit the game's 256-byte paths: each
// file is named in full with the cause (the name once came out empty), and
// nothing is written.
TEST_F(Settings, AFolderTooLongForItsFilesNamesEachFileInFull) {
  std::string long_folder = folder + std::string(248 - folder.size(), 'f');
  ASSERT_EQ(long_folder.size(), 248u);
  choose_save_folder(long_folder.c_str(), false);
  testing::internal::CaptureStderr();
  read_options();
  load_progress();
  current_level = 4;
  save_progress();
  std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStderr());
  std::vector<std::string> want;
  for (const char* name : {"opt.tll", "cont.tll"})
    want.push_back("Couldn't read " + long_folder + "/" + name +
                   ": File name too long; using the defaults, and the game will not save over it");
  EXPECT_EQ(lines, want);
  EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST(FormatNumber, DecimalText) {
  // INT_MIN has no positive counterpart in an int, so code that simply negates the value before
  // taking digits would overflow on it.
  struct Case { int value; const char* text; } cases[] = {
      {12, "12"}, {0, "0"}, {7, "7"}, {-7, "-7"}, {30, "30"},
      {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    // The shared buffer is filled first so that leftovers show: a 7 written without its terminator
    // would read "7arbage".
    snprintf(number_text, sizeof number_text, "garbage");
    format_number(c.value);
    EXPECT_STREQ(number_text, c.text);
  }
}

}  // namespace
