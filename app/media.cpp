// SPDX-License-Identifier: GPL-3.0-or-later
// Media loading, and every long-lived global object of the game, defined here
// in one place so they come into being in this order and go in the reverse.
#include "app/media.h"
#include <cstdio>
#include "app/settings.h"
#include "gfx/blit.h"
#include "gfx/fade.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/video.h"
#include "platform/paths.h"
#include "res/archive.h"
#include "res/sound.h"

sprite intro_picture;
sprite game_background;
sprite cells_sprite;
sprite level_picture;
sprite piece_sprite;
sprite bad_background;
sprite question_background;
sprite end_pictures[4];
Font verdana12, verdana10, verdana7, bravo80;
sprite map_picture;  // the level map's background and its tiles
sprite map_tiles;

// One base name gives both files: "verdana12" becomes verdana12.bmp and verdana12.txt. The two
// sizes are passed unscaled and multiplied by ui_scale here.
static void load_font(Font& font, const char* name, int space_width, int row_height) {
  char sheet[64], metrics[64];
  snprintf(sheet, sizeof sheet, "%s.bmp", name);
  snprintf(metrics, sizeof metrics, "%s.txt", name);
  font.Load(media_folder, sheet, 1);
  font.load_metrics(media_folder, metrics, space_width * ui_scale, row_height * ui_scale);
}

void load_pictures() {
  intro_picture.Load(media_folder, "intro.jpg", 0);
  piece_sprite.Load(media_folder, "ja.bmp", 1);
  load_font(verdana12, "verdana12", 5, 19);
  load_font(verdana7, "verdana7", 3, 11);
  load_font(verdana10, "verdana10", 4, 16);
  load_font(bravo80, "bravo80", 5, 0);
  particle_sprite.Load(media_folder, "particle.bmp", 1);
  game_background.Load(media_folder, "gra.jpg", 0);
  question_background.Load(media_folder, "areyou.jpg", 0);
  bad_background.Load(media_folder, "bad.jpg", 0);
  level_picture.Load(media_folder, "level.jpg", 0);
  cells_sprite.Load(media_folder, "klocki.jpg", 0);
  static const char* const end_names[4] = {"end1.jpg", "end2.jpg", "end3.jpg", "end4.jpg"};
  for (int i = 0; i < 4; ++i) end_pictures[i].Load(media_folder, end_names[i], 0);
  map_picture.Load(media_folder, "mapa.jpg", 0);
  map_tiles.Load(media_folder, "mapa_kafle.jpg", 0);
  // Load took the whole picture as one frame; these are sheets.
  piece_sprite.frame_w = piece_sprite.frame_h = (float)(24 * ui_scale);
  cells_sprite.frame_w = cells_sprite.frame_h = (float)(24 * ui_scale);
  particle_sprite.frame_w = particle_sprite.frame_h = (float)(5 * ui_scale);
  // The level map's tiles take their square from the map's layout as it draws them.
}

void show_loading_picture() {
  open_archive(sound_archive, media_folder, "msx.pak", "msx.def");
  open_archive(graphics_archive, media_folder, "gfx.pak", "gfx.def");
  intro_picture.Load(media_folder, "loading.jpg", 0);
  intro_picture.Blit();
  flip();
}

void load_media_behind_it() {
  prepare_fades();
  prepare_blits(screen->format);
  load_pictures();
  clear_bursts();
  load_music("intro.mod");
  play_music();
  static const char* const sfx_names[6] = {"qd_1.wav",    "qd_2.wav",  "level.wav",
                                           "level_n.wav", "maybe.wav", "qd_end.wav"};
  for (int i = 0; i < 6; ++i) load_sfx(i, sfx_names[i]);
}

void load_media() {
  show_loading_picture();
  load_media_behind_it();
}
