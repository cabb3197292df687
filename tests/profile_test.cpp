// SPDX-License-Identifier: GPL-3.0-or-later
// The device profile of a game started without --media: the desktop's
// height picks the large profile's media at 1440 pixels and more, --profile
// or profile.txt choose explicitly, and a profile with no media is refused.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "app/display_profile.h"
#include "tests/support/installed.h"

namespace {

TEST(DisplayProfile, TheDesktopsHeightChoosesWhereTheLargeMediaAreThere) {
  struct Case { int height; bool has_large; const char* profile; } cases[] = {
      {0, true, "desktop"},       // no display known (the dummy driver)
      {1080, true, "desktop"},    {1439, true, "desktop"}, {1440, true, "large"},
      {2160, true, "large"},      {2160, false, "desktop"},  // only where its media are
  };
  for (const Case& c : cases)
    EXPECT_STREQ(profile_for_desktop(c.height, c.has_large), c.profile)
        << c.height << (c.has_large ? " with" : " without") << " the large media";
}

TEST(DisplayProfile, EachProfileHasAFolderBesideTheDesktopsMedia) {
  struct Case { const char* media; const char* name; const char* folder; } cases[] = {
      {"/usr/share/quindle/media/", "desktop", "/usr/share/quindle/media/"},
      {"/usr/share/quindle/media/", "large", "/usr/share/quindle/media_large/"},
      {"build/media/", "pocketpc", "build/media_pocketpc/"},
      {"build/media/", "../x", nullptr},  // no profile name: no folder elsewhere
      {"build/media/", "", nullptr},
      {"build/media/", "a/b", nullptr},
  };
  for (const Case& c : cases) {
    char out[256];
    bool ok = profile_media_folder(c.media, c.name, out);
    EXPECT_EQ(ok, c.folder != nullptr) << c.name;
    if (c.folder) {
      EXPECT_STREQ(out, c.folder) << c.name;
    }
  }
  char out[256];
  std::string deep = "/" + std::string(245, 'd') + "/media/";  // 253 characters
  EXPECT_FALSE(profile_media_folder(deep.c_str(), "large", out)) << "a path over 255 characters";
}

struct BmpSize { int w = 0, h = 0; };
BmpSize bmp_size(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[26] = {};
  in.read((char*)h, sizeof h);
  int w = h[18] | h[19] << 8 | h[20] << 16 | h[21] << 24;
  int v = h[22] | h[23] << 8 | h[24] << 16 | h[25] << 24;
  return {w, v < 0 ? -v : v};
}

// The installed game, as a player starts it: the size of its first picture
// tells which profile's media it plays.
TEST(DisplayProfile, TheInstalledGamePlaysTheProfileChosen) {
  Installed in;
  struct Case {
    std::vector<std::string> args;
    const char* setting;  // profile.txt in the save folder, or null
    int status, width;
    const char* says;
  } cases[] = {
      {{}, nullptr, 0, 480, ""},  // the dummy display has no height to go by
      {{"--profile", "large"}, nullptr, 0, 960, ""},
      {{"--profile", "desktop"}, nullptr, 0, 480, ""},
      {{}, "large\n", 0, 960, ""},
      {{"--profile", "desktop"}, "large", 0, 480, ""},  // the option over the setting
      {{}, "tiny", 0, 480, "profile.txt: no profile tiny here"},
      {{"--profile", "pocketpc"}, nullptr, 1, 0, "No profile pocketpc: no media folder"},
      {{"--profile", "../media"}, nullptr, 1, 0, "No profile ../media"},
      {{"--profile", "large", "--media", "x"}, nullptr, 1, 0,
       "--media and --profile cannot be given together"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string dir = in.temp.dir() + "run" + std::to_string(n++) + "/";
    std::string what = testing::PrintToString(c.args) + (c.setting ? c.setting : "");
    std::filesystem::create_directories(dir + "data");
    write_file_text(dir + "play.txt", "2 shot shot.bmp\n3 end\n");
    if (c.setting) write_file_text(dir + "data/profile.txt", c.setting);
    std::vector<std::string> args = c.args;
    for (const char* a : {"--data", "data", "--script", "play.txt"}) args.push_back(a);
    ProgramRun run = run_program_raw(args, dir, 120, in.program().c_str());
    EXPECT_EQ(run.status, c.status) << what << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << what << run.err;
    if (c.width) {
      BmpSize shot = bmp_size(dir + "shot.bmp");
      EXPECT_EQ(shot.w, c.width) << what;
      EXPECT_EQ(shot.h, c.width * 4 / 3) << what;
    }
  }
}

}  // namespace
