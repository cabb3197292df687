// The settings and progress files: config.tll, opt.tll, cont.tll, and format_number.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <string>
#include "app/app.h"
#include "app/settings.h"
#include "res/sound.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    snprintf(media_folder, sizeof media_folder, "%s", folder.c_str());
    video_change_pending = false;
  }
  void write(const char* name, const std::string& text) { ASSERT_TRUE(temp.write(name, text)); }
  std::string read(const char* name) { return temp.read(name); }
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
  const std::string folder = temp.dir();
};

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
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.text;
    EXPECT_EQ(control_scheme, c.want.scheme) << c.text;
    EXPECT_EQ(ui_scale, c.want.scale) << c.text;
    EXPECT_EQ(config_width, c.want.width) << c.text;
    EXPECT_EQ(config_height, c.want.height) << c.text;
  }
}

TEST_F(Settings, UnusableConfigFallsBackToTheDesktopOnce) {
  const char* cases[] = {nullptr, "", "1 1 240", "x", "1 0 240 320", "1 1 0 320",
                         "1 1 240 0", "1 -2 240 320", "1 1 -240 320"};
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

struct Opts { int music, sfx, full, fades_off, sound; };

void expect_options(const Opts& o, const char* label) {
  EXPECT_EQ(music_volume, o.music) << label;
  EXPECT_EQ(sfx_volume, o.sfx) << label;
  EXPECT_EQ(full_screen, o.full) << label;
  EXPECT_EQ(fades_off, o.fades_off) << label;
  EXPECT_EQ(sound_on, o.sound) << label;
}

TEST_F(Settings, OptionsReadOverDefaultsAndBroughtIntoRange) {
  struct Case { const char* text; Opts want; } cases[] = {
      {nullptr, {5, 8, 0, 0, 1}},
      {"", {5, 8, 0, 0, 1}},
      {"3 4", {3, 4, 0, 0, 1}},
      {"0 0 1 1 0", {0, 0, 1, 1, 0}},
      {"7 x 1", {7, 8, 0, 0, 1}},        // stops at the first malformed value
      {"junk", {5, 8, 0, 0, 1}},
      {"9 -1 2 -3 7", {8, 0, 1, 0, 1}},  // volumes 0..8, switches 0 or 1
      {"8 8 0 0 1 99", {8, 8, 0, 0, 1}},
      {"-100 100", {0, 8, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    unlink((folder + "opt.tll").c_str());
    if (c.text) write("opt.tll", c.text);
    music_volume = sfx_volume = full_screen = fades_off = sound_on = 42;
    read_options();
    expect_options(c.want, c.text ? c.text : "(missing)");
  }
}

TEST_F(Settings, ProgressReadAndBroughtIntoTheLevelTable) {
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
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(chmod((folder + "cont.tll").c_str(), 0664), 0);
  current_level = 5;
  save_progress();
  ASSERT_EQ(stat((folder + "cont.tll").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  umask(077);
  save_options(true);
  ASSERT_EQ(stat((folder + "opt.tll").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  umask(mask);
}

TEST_F(Settings, SavingIntoAMissingFolderWritesNothingAndGoesOn) {
  snprintf(media_folder, sizeof media_folder, "%s", (folder + "gone/").c_str());
  current_level = 3;
  testing::internal::CaptureStderr();
  save_progress();
  save_options(true);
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
  save_options(false);
  EXPECT_EQ(read("opt.tll"), "2 6 0 0 0") << "the file keeps the earlier value";
  EXPECT_EQ(sound_on, 1);
  EXPECT_EQ(music_level, 32);
  EXPECT_EQ(sfx_level, 96);
  save_options(true);
  EXPECT_EQ(read("opt.tll"), "2 6 0 0 1") << "the next save stores 1";
}

TEST(FormatNumber, DecimalText) {
  struct Case { int value; const char* text; } cases[] = {
      {12, "12"}, {0, "0"}, {7, "7"}, {-7, "-7"}, {30, "30"},
      {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const Case& c : cases) {
    snprintf(number_text, sizeof number_text, "garbage");
    format_number(c.value);
    EXPECT_STREQ(number_text, c.text);
  }
}

}  // namespace
