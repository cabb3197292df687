// SPDX-License-Identifier: GPL-3.0-or-later
// Media loading: the order in which the pictures, fonts, music and effects are
// loaded, the sheets' frame sizes, and loading again after the video mode is re-opened.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <cstring>
#include <string>
#include <vector>
#include "app/media.h"
#include "app/settings.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "platform/paths.h"
#include "res/archive.h"
#include "tests/support/program.h"

namespace {

// The failures a media folder without any picture, font or sound reports, in the order
// the files are loaded.
const char* const kLoadOrder[] = {
    "loading.jpg",   "intro.jpg",     "ja.bmp",        "verdana12.bmp", "verdana12.txt",
    "verdana7.bmp",  "verdana7.txt",  "verdana10.bmp", "verdana10.txt", "bravo80.bmp",
    "bravo80.txt",   "particle.bmp",  "gra.jpg",       "areyou.jpg",    "bad.jpg",
    "level.jpg",     "klocki.jpg",    "end1.jpg",      "end2.jpg",      "end3.jpg",
    "end4.jpg",      "mapa.jpg",      "mapa_kafle.jpg", "intro.mod",     "qd_1.wav",      "qd_2.wav",      "level.wav",
    "level_n.wav",   "maybe.wav",     "qd_end.wav"};

TEST(MediaLoading, LoadsEveryFileInItsOrder) {
  TempMedia media;
  // Empty archives send every member to a loose file, and none of them is there.
  media.write("gfx.def", "end 0 0\n");
  media.write("msx.def", "end 0 0\n");
  for (const char* name : kLoadOrder) media.remove(name);
  ProgramRun run = run_program(media, "1 end\n");
  ASSERT_EQ(run.status, 0) << run.err;
  size_t at = 0;
  for (const char* name : kLoadOrder) {
    // Pictures and fonts are reported by name, music and effects by their path.
    bool sound = strstr(name, ".mod") || strstr(name, ".wav");
    std::string message = "Couldn't load " + (sound ? media.dir() : std::string()) + name;
    size_t found = run.err.find(message, at);
    ASSERT_NE(found, std::string::npos) << name << " not reported after position " << at
                                        << " in:\n" << run.err;
    at = found + 1;
  }
}

// In-process on the media the build made for the desktop profile (scale 2).
class LoadedMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(join_path(media_folder, media_.dir().c_str(), ""));
    read_config();
    ASSERT_EQ(ui_scale, 2);
    open_video("Quindle", config_width, config_height, 0);
    ASSERT_NE(screen, nullptr);
    load_media();
  }
  void TearDown() override {
    free_screen2();
    for (SDL_Surface*& layer : screen2) layer = nullptr;
    SDL_Quit();
  }
  TempMedia media_;
};

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->BitsPerPixel != b->format->BitsPerPixel)
    return false;
  for (int y = 0; y < a->h; y++)
    if (memcmp((Uint8*)a->pixels + y * a->pitch, (Uint8*)b->pixels + y * b->pitch,
               a->w * a->format->BytesPerPixel) != 0)
      return false;
  return true;
}

void expect_sheets_framed() {
  EXPECT_EQ(piece_sprite.frame_w, 48.0f);
  EXPECT_EQ(piece_sprite.frame_h, 48.0f);
  EXPECT_EQ(cells_sprite.frame_w, 48.0f);
  EXPECT_EQ(cells_sprite.frame_h, 48.0f);
  EXPECT_EQ(particle_sprite.frame_w, 10.0f);
  EXPECT_EQ(particle_sprite.frame_h, 10.0f);
  // The backgrounds keep the whole picture as their one frame.
  EXPECT_EQ(game_background.frame_w, (float)game_background.image_w);
  EXPECT_EQ(intro_picture.frame_h, (float)intro_picture.image_h);
}

TEST_F(LoadedMedia, SheetsGetTheirFrameSizesAndFontsTheirMetrics) {
  expect_sheets_framed();
  EXPECT_EQ(verdana12.row_height, 38);
  EXPECT_EQ(verdana12.space_width, 10);
  EXPECT_EQ(verdana7.row_height, 22);
  EXPECT_EQ(verdana10.row_height, 32);
  EXPECT_EQ(bravo80.row_height, 0);
  EXPECT_GT(verdana12.glyph_count, 90);
  for (sprite* s : {&intro_picture, &game_background, &cells_sprite, &level_picture,
                    &piece_sprite, &bad_background, &question_background, &end_pictures[0],
                    &end_pictures[3], &particle_sprite})
    EXPECT_NE(s->surface, nullptr);
}

TEST_F(LoadedMedia, TheIntroPictureReplacesTheLoadingPicture) {
  sprite loading, intro;
  ASSERT_EQ(loading.Load(media_folder, "loading.jpg", 0), 0);
  ASSERT_EQ(intro.Load(media_folder, "intro.jpg", 0), 0);
  EXPECT_FALSE(same_pixels(loading.surface, intro.surface));
  EXPECT_TRUE(same_pixels(intro_picture.surface, intro.surface));
}

TEST_F(LoadedMedia, ReloadAfterTheVideoModeIsReopened) {
  // A player who changed the frame sizes meanwhile gets the sheets' sizes back.
  piece_sprite.frame_w = cells_sprite.frame_h = particle_sprite.frame_w = 1;
  reopen_video("Quindle", 1);
  ASSERT_NE(screen, nullptr);
  load_pictures();
  expect_sheets_framed();
  sprite intro;
  ASSERT_EQ(intro.Load(media_folder, "intro.jpg", 0), 0);
  EXPECT_TRUE(same_pixels(intro_picture.surface, intro.surface)) << "not the loading picture";
  EXPECT_EQ(intro_picture.surface->format->BitsPerPixel, screen->format->BitsPerPixel);
  EXPECT_EQ(cells_sprite.surface->format->BitsPerPixel, screen->format->BitsPerPixel);
}

}  // namespace
