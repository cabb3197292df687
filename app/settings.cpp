// Settings and progress files in the media folder: config.tll (the device,
// read only), opt.tll (the player's options) and cont.tll (the level reached).
#include "app/settings.h"
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include "app/app.h"
#include "app/media.h"
#include "gfx/video.h"
#include "platform/web.h"
#include "res/sound.h"

int control_scheme, ui_scale, config_width, config_height;
int music_volume, sfx_volume;
int full_screen, fades_off, sound_on;
int current_level;
bool video_change_pending;
char number_text[20];

static int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// Opens name in the media folder for reading, or returns null.
static FILE* open_media_file(const char* name, const char* mode) {
  char path[256];
  if (!join_path(path, media_folder, name)) return nullptr;
  return fopen(path, mode);
}

void read_config() {
  control_scheme = ui_scale = config_width = config_height = 0;
  if (FILE* f = open_media_file("config.tll", "rb")) {
    if (fscanf(f, "%d %d %d %d", &control_scheme, &ui_scale, &config_width, &config_height) < 4)
      config_width = 0;  // a short file describes no device
    fclose(f);
  }
  if (ui_scale >= 1 && config_width >= 1 && config_height >= 1) return;
  // Without a device there is no layout at all: fall back to the desktop.
  fprintf(stderr, "No usable config.tll, using the desktop profile 4 2 480 640\n");
  control_scheme = 4;
  ui_scale = 2;
  config_width = 480;
  config_height = 640;
}

void read_options() {
  music_volume = 5;
  sfx_volume = 8;
  full_screen = 0;
  fades_off = 0;
  sound_on = 1;
  if (FILE* f = open_media_file("opt.tll", "rb")) {
    if (fscanf(f, "%d %d %d %d %d", &music_volume, &sfx_volume, &full_screen, &fades_off,
               &sound_on) < 0) {
      // an empty file keeps every default
    }
    fclose(f);
  }
  music_volume = clamp(music_volume, 0, 8);
  sfx_volume = clamp(sfx_volume, 0, 8);
  full_screen = clamp(full_screen, 0, 1);
  fades_off = clamp(fades_off, 0, 1);
  sound_on = clamp(sound_on, 0, 1);
}

void load_progress() {
  if (FILE* f = open_media_file("cont.tll", "rb")) {
    if (fscanf(f, "%d", &current_level) < 1) {
      // no number: the level stays as it was
    }
    fclose(f);
  }
  current_level = clamp(current_level, 1, 30);  // never a level outside the table
}

// Replaces name in the media folder with text as a whole: written to a
// temporary file beside it and renamed over it, so a crash while saving
// leaves either the old or the new file, never a half-written one.
static void replace_file(const char* name, const char* text) {
  char path[256], temp[256];
  if (!join_path(path, media_folder, name)) return;
  if (snprintf(temp, sizeof temp, "%s.XXXXXX", path) >= (int)sizeof temp) {
    fprintf(stderr, "Path too long: %s.XXXXXX\n", path);
    return;
  }
  int fd = mkstemp(temp);
  if (fd < 0) return;
  // mkstemp makes the file private; give it the mode a plain write would:
  // the old file's own, or for a new one what the umask allows.
  struct stat old;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, stat(path, &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(temp);
    return;
  }
  bool ok = fputs(text, f) >= 0 && fflush(f) == 0 && fsync(fd) == 0;
  ok = fclose(f) == 0 && ok;
  if (!ok || rename(temp, path) != 0) {
    fprintf(stderr, "Couldn't save %s\n", path);
    unlink(temp);
    return;
  }
  save_written();
}

void save_progress() {
  char text[16];
  snprintf(text, sizeof text, "%d", current_level);
  replace_file("cont.tll", text);
}

void save_options(bool keep_sound) {
  char text[64];
  snprintf(text, sizeof text, "%d %d %d %d %d", music_volume, sfx_volume, full_screen,
           fades_off, sound_on);
  replace_file("opt.tll", text);
  if (!keep_sound) {
    sound_on = 1;  // after writing: the file keeps the old value until the next save
    apply_stored_volumes();
  }
  if (video_change_pending) {
    video_change_pending = false;
    suspended = true;
    reopen_video("Quindle", full_screen);
    load_pictures();  // the pictures were in the old display's format
    intro_picture.Blit();
  }
}

void format_number(int value) {
  number_text[0] = 0;
  snprintf(number_text, sizeof number_text, "%d", value);
}
