// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and progress files: config.tll (the device, read only, in the media
// folder), opt.tll (the player's options) and cont.tll (the level reached),
// read from and written to the save folder.
#include "app/settings.h"
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/media.h"
#include "app/screen_state.h"
#include "gfx/blit.h"
#include "gfx/video.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/target.h"
#include "res/archive.h"
#include "res/sound.h"

int control_scheme, ui_scale, config_width, config_height;
int music_volume, sfx_volume;
int full_screen, fades_off, sound_on;
int current_level;
int level_count = 30;  // the shipped levels until a pack is laid out
static int highest_level = 1;  // see level_reached
bool video_change_pending;
char number_text[20];

static int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// Reads up to n decimal numbers as "%d %d ..." would, into values[0..]; stops at
// the first that is not a number. One too large for an int ends the reading too
// (scanf would wrap it), reported with the file's name when `report` is set.
// Returns how many were read.
static int scan_numbers(FILE* f, const char* name, int* const values[], int n, bool report) {
  int got = 0;
  for (; got < n; ++got) {
    ScanResult r = scan_int(f, values[got]);
    if (r == SCAN_RANGE && report) fprintf(stderr, "%s: number %d out of range\n", name, got + 1);
    if (r != SCAN_OK) break;
  }
  return got;
}

// The same for a text read whole.
static int scan_text(const char* text, const char* name, int* const values[], int n) {
  size_t len = strlen(text);
  FILE* f = len ? fmemopen((void*)text, len, "r") : nullptr;
  if (!f) return 0;
  int got = scan_numbers(f, name, values, n, true);
  fclose(f);
  return got;
}

// Beyond these a config.tll describes no display: a scale past what the
// layouts use overflows their sizes, and SDL 1.2 makes no surface 16384 or
// more pixels wide (its byte count would overflow inside SDL).
static const int MAX_SCALE = 8, MAX_SIDE = 16383;

void read_config() {
  control_scheme = ui_scale = config_width = config_height = 0;
  int* const values[] = {&control_scheme, &ui_scale, &config_width, &config_height};
  char path[256];
  const char* why = nullptr;
  // Only a regular file is opened: a named pipe would block start-up.
  FILE* f = join_path(path, media_folder, "config.tll") ? open_regular(path, &why) : nullptr;
  if (!f && why && errno != ENOENT) fprintf(stderr, "Couldn't read %s: %s\n", path, why);
  // A short file, or one with a number out of range, describes no device.
  if (!f || scan_numbers(f, "config.tll", values, 4, false) < 4) config_width = 0;
  if (f) fclose(f);
  if (ui_scale >= 1 && ui_scale <= MAX_SCALE && config_width >= 1 && config_width <= MAX_SIDE &&
      config_height >= 1 && config_height <= MAX_SIDE)
    return;
  // Without a device there is no layout at all: fall back to the desktop.
  fprintf(stderr, "No usable config.tll, using the desktop profile 4 2 480 640\n");
  control_scheme = 4;
  ui_scale = 2;
  config_width = 480;
  config_height = 640;
}

static SaveFile options_file = {"opt.tll", false, ""};
static SaveFile progress_file = {"cont.tll", false, ""};
// The failure last reported, so that its repeats (each level on a read-only
// disk, the other file in the same folder) stay quiet; 0 after a good save.
static int reported_error;

// Where opt.tll and cont.tll are written: the media folder (a run from the
// build folder), or the user's data folder when the game runs installed or
// its media folder cannot be written, or the folder given with --data.
static char chosen_folder[256];  // empty: the media folder
static char no_folder_reason[512];  // set when there is nowhere to save
// A level pack's own folder: its files never fall back to the media folder's,
// which belong to the shipped levels.
static bool pack_folder;
// The folder chosen at start-up, before any level pack's.
static char main_folder[256];

const char* save_folder() { return chosen_folder[0] ? chosen_folder : media_folder; }

void keep_save_folder() {
  if (!chosen_folder[0]) snprintf(chosen_folder, sizeof chosen_folder, "%s", media_folder);
}

bool choose_save_folder(const char* data_dir, bool installed) {
  options_file.keep_off = progress_file.keep_off = false;
  options_file.owed[0] = progress_file.owed[0] = 0;
  reported_error = 0;
  chosen_folder[0] = main_folder[0] = 0;
  no_folder_reason[0] = 0;
  pack_folder = false;
  char why[400];
  if (data_dir) {
    size_t len = strlen(data_dir);
    const char* slash = len > 0 && data_dir[len - 1] == '/' ? "" : "/";
    if (snprintf(chosen_folder, sizeof chosen_folder, "%s%s", data_dir, slash) <
        (int)sizeof chosen_folder)
      return true;
    snprintf(no_folder_reason, sizeof no_folder_reason,
             "the --data folder's name is too long: %s", data_dir);
    fprintf(stderr, "The --data folder's name is too long (paths hold 255 characters): %s\n",
            data_dir);
  } else if (!installed && access(media_folder, W_OK) == 0) {
    return true;
  } else if (user_data_folder(chosen_folder, why, sizeof why)) {
    return true;
  } else if (installed) {
    snprintf(no_folder_reason, sizeof no_folder_reason, "no user data folder (%s)", why);
  } else {
    snprintf(no_folder_reason, sizeof no_folder_reason, "the media folder is read-only and %s",
             why);
  }
  // Nowhere to write: saves are refused with that reason, the media folder
  // is only read.
  snprintf(chosen_folder, sizeof chosen_folder, "%s", media_folder);
  return !data_dir;
}

const char* main_save_folder() { return main_folder[0] ? main_folder : save_folder(); }

bool use_pack_save_folder(const char* id) {
  char folder[256];
  const char* base = main_save_folder();
  if (snprintf(folder, sizeof folder, "%spack-saves/%s/", base, id) >= (int)sizeof folder) {
    fprintf(stderr, "The level pack's save folder %spack-saves/%s/ has too long a name\n", base,
            id);
    return false;
  }
  if (!pack_folder) memcpy(main_folder, chosen_folder, sizeof main_folder);
  memcpy(chosen_folder, folder, sizeof folder);
  pack_folder = true;
  // The player's options come along until the pack has options of its own.
  char path[256];
  if (join_path(path, save_folder(), options_file.name) && access(path, F_OK) == 0) read_options();
  return true;
}

void use_main_save_folder() {
  if (!pack_folder) return;
  memcpy(chosen_folder, main_folder, sizeof chosen_folder);
  pack_folder = false;
  read_options();
}

// The temporary file of a save ("cont.tll.XXXXXX", as mkstemp names it).
static bool is_temporary_of(const char* entry, const char* name) {
  size_t n = strlen(name);
  if (strncmp(entry, name, n) != 0 || entry[n] != '.' || strlen(entry + n + 1) != 6) return false;
  for (const char* c = entry + n + 1; *c; ++c)
    if (!isalnum((unsigned char)*c)) return false;
  return true;
}

void remove_stray_saves() {
  if (no_folder_reason[0]) return;
  DIR* d = opendir(save_folder());
  if (!d) return;  // no folder yet: nothing was saved there
  while (dirent* e = readdir(d)) {
    if (!is_temporary_of(e->d_name, options_file.name) &&
        !is_temporary_of(e->d_name, progress_file.name) &&
        !is_temporary_of(e->d_name, "records.txt"))  // the game's records
      continue;
    char path[256];
    struct stat st;
    if (join_path(path, save_folder(), e->d_name) && lstat(path, &st) == 0 && S_ISREG(st.st_mode))
      unlink(path);
  }
  closedir(d);
}

// Reads a small file whole into text (at most size - 1 bytes); returns 0, or
// the errno that kept it from being read (ENOENT: it is not there; EISDIR or
// EINVAL: not a regular file).
static int read_small_file(const char* path, char* text, size_t size) {
  text[0] = 0;
  FILE* f = open_regular(path);
  if (!f) return errno;
  errno = 0;
  size_t used = fread(text, 1, size - 1, f);
  int error = ferror(f) ? (errno ? errno : EIO) : 0;
  text[used] = 0;
  fclose(f);
  return error;
}

static const char* error_text(int error) {
  return error == EINVAL ? "not a regular file" : strerror(error);
}

// A saved file's path: folder and name spelled out whole, also for a message
// when it is longer than the game's 256-byte paths hold (ENAMETOOLONG).
typedef char SavePath[512];
static int save_path(SavePath path, const char* folder, const char* name) {
  snprintf(path, sizeof(SavePath), "%.255s%.200s", folder, name);
  return strlen(path) < 256 ? 0 : ENAMETOOLONG;
}

// The text in effect for a saved file: the save folder's, else the shipped
// one of the media folder. Returns 0 or the errno that kept the file from
// being read (ENOENT: neither is there); path names the file tried last.
static int saved_text(const SaveFile& file, char* text, size_t size, SavePath path,
                      bool* shipped) {
  *shipped = false;
  text[0] = 0;
  int error = save_path(path, save_folder(), file.name);
  if (error == 0) error = read_small_file(path, text, size);
  SavePath shipped_path;
  if (error != ENOENT || pack_folder || strcmp(save_folder(), media_folder) == 0 ||
      save_path(shipped_path, media_folder, file.name) != 0)
    return error;
  *shipped = true;
  memcpy(path, shipped_path, sizeof(SavePath));
  return read_small_file(path, text, size);
}

// Reads a saved file. One that is there but cannot be read is reported; in
// the save folder it is kept off (the game must not replace what it never read).
static bool read_saved(SaveFile& file, char* text, size_t size) {
  SavePath path;
  bool shipped;
  int error = saved_text(file, text, size, path, &shipped);
  if (error == 0) return true;
  text[0] = 0;
  if (error == ENOENT) return false;
  if (!shipped) file.keep_off = true;
  fprintf(stderr, "Couldn't read %s: %s; using the defaults%s\n", path, error_text(error),
          shipped ? "" : ", and the game will not save over it");
  return false;
}

// The options as written, also outside the ranges the options screen keeps
// to: each value acts as the game reads it (only a fades off of 1 turns the
// transitions off, a volume of 9 gives a sound level of 144). Refused, as a
// number too large for an int is, only what the game's arithmetic could not
// hold: a volume whose sound level (16 times it) overflows an int, and a
// switch that the options screen's toggle (1 minus it) would overflow.
struct OptionBounds {
  int low, high;
};
static const OptionBounds option_bounds[5] = {
    {INT_MIN / 16, INT_MAX / 16}, {INT_MIN / 16, INT_MAX / 16},  // the volumes
    {1 - INT_MAX, INT_MAX}, {1 - INT_MAX, INT_MAX},                // full screen, fades off
    {INT_MIN, INT_MAX}};                                           // sound on

void read_options() {
  int values[5] = {5, 8, 0, 0, 1};  // the defaults: a short file keeps those of the rest
  options_file.keep_off = false;
  char text[4096];
  if (read_saved(options_file, text, sizeof text)) {
    int read[5];
    int* const slots[] = {&read[0], &read[1], &read[2], &read[3], &read[4]};
    int got = scan_text(text, "opt.tll", slots, 5);
    for (int i = 0; i < got; ++i) {
      if (read[i] < option_bounds[i].low || read[i] > option_bounds[i].high) {
        fprintf(stderr, "opt.tll: number %d out of range\n", i + 1);
        break;
      }
      values[i] = read[i];
    }
  }
  music_volume = values[0];
  sfx_volume = values[1];
  full_screen = values[2];
  fades_off = values[3];
  sound_on = values[4];
}

void load_progress() {
  progress_file.keep_off = false;
  char text[4096];
  if (read_saved(progress_file, text, sizeof text)) {
    int* const values[] = {&current_level};
    scan_text(text, "cont.tll", values, 1);  // no number: the level stays as it was
  }
  current_level = clamp(current_level, 1, level_count);  // never a level outside the table
  highest_level = current_level;
}

// One line for a save that failed, naming the file and why; the same failure
// again is not repeated.
static void report_save_failure(const char* path, int error, const char* why) {
  if (reported_error == error) return;
  reported_error = error;
  fprintf(stderr,
          "Couldn't save %s: %s (the game plays on and tries again at the next save; "
          "the same failure is not told again)\n",
          path, why);
}

// A save that failed: said once, and its content kept for the next save point.
static void save_failed(SaveFile& file, const char* text, const char* path, int error,
                        const char* why) {
  snprintf(file.owed, sizeof file.owed, "%s", text);
  report_save_failure(path, error, why);
}

// A save already under its name whose flush to the disk waits. In play
// (deferral on) the disk is first told to write the data out on its own,
// and half a second later the fsync finds it written and costs little (on a
// slow disk 50-100 ms become a few). Where the disk cannot be told, the
// fsync runs in the same frame, after it is shown.
struct PendingSave {
  UnflushedFile file;
  int frames_left;  // until settle_saves flushes it
};
static const int kSettleFrames = 10;
static PendingSave pending[3];  // opt.tll, cont.tll, records.txt
static int pending_count;
static bool saves_deferred;

static void flush(PendingSave& p) {
  int error = flush_file(p.file);
  if (error)
    report_save_failure(p.file.path, error, strerror(error));
  else
    reported_error = 0;
}

// Flushes the pending saves that are due (all of them when `all`).
static void flush_pending(bool all) {
  int kept = 0;
  for (int i = 0; i < pending_count; ++i) {
    if (all || --pending[i].frames_left <= 0)
      flush(pending[i]);
    else
      pending[kept++] = pending[i];
  }
  pending_count = kept;
}

void finish_saves() { flush_pending(true); }
void settle_saves() { flush_pending(false); }

void defer_saves(bool on) {
  finish_saves();
  static bool registered = false;
  if (on && !registered) registered = atexit(finish_saves) == 0;
  saves_deferred = on;
}

// Whether what is on disk already holds what a save would write: the same
// options, or a level reached at least as high (another game on the same
// folder may have got further; the level reached never goes down).
typedef bool (*Holds)(const char* on_disk, const char* text);
static bool same_text(const char* on_disk, const char* text) { return strcmp(on_disk, text) == 0; }
static int level_in(const char* text) {
  int level = 0;
  FILE* f = text[0] ? fmemopen((void*)text, strlen(text), "r") : nullptr;
  if (!f) return 0;
  int* const values[] = {&level};
  int got = scan_numbers(f, "cont.tll", values, 1, false);
  fclose(f);
  return got == 1 ? clamp(level, 1, 30) : 0;
}
static bool level_as_high(const char* on_disk, const char* text) {
  return level_in(on_disk) >= level_in(text);
}

// Replaces a file of the save folder with text as a whole, renamed into place
// at once so the new one is there from the moment it is saved; only its flush
// to the disk may wait. Nothing is written when the file already holds the
// content.
static void replace_file(SaveFile& file, const char* text, Holds holds) {
  SavePath path;
  char old_text[4096];
  if (file.keep_off) return;  // said so when it was read
  bool shipped;
  int error = saved_text(file, old_text, sizeof old_text, path, &shipped);
  if (error == 0 && holds(old_text, text)) {
    file.owed[0] = 0;
    return;
  }
  save_path(path, save_folder(), file.name);
  if (error != 0 && error != ENOENT && !shipped)  // never replace what cannot be read
    return report_save_failure(path, error, error_text(error));
  // There is no folder to name: the file alone, and why there is none.
  if (no_folder_reason[0]) return save_failed(file, text, file.name, -1, no_folder_reason);
  // Its temporary file's name must fit a path buffer too.
  if (strlen(path) + strlen(".XXXXXX") >= 256)
    return save_failed(file, text, path, ENAMETOOLONG, strerror(ENAMETOOLONG));
  if (strcmp(save_folder(), media_folder) != 0 && !make_folders(save_folder()))
    return save_failed(file, text, path, errno, strerror(errno));
  UnflushedFile written;
  error = write_whole_file(path, text, strlen(text), &written);
  if (error) return save_failed(file, text, path, error, strerror(error));
  bool later = saves_deferred && start_writeback(written.fd);
  file.owed[0] = 0;
  save_written();
  if (pending_count == (int)(sizeof pending / sizeof pending[0]))
    finish_saves();  // one save more within half a second
  PendingSave& p = pending[pending_count++];
  p.file = written;
  p.frames_left = later ? kSettleFrames : 0;
  if (!saves_deferred) finish_saves();
}

// Every save point first tries again what failed before, in the other file
// too (the disk may have room again).
static void retry_failed(SaveFile* but) {
  for (SaveFile* file : {&progress_file, &options_file}) {
    if (file == but || !file->owed[0]) continue;
    char text[sizeof file->owed];
    memcpy(text, file->owed, sizeof text);
    replace_file(*file, text, file == &progress_file ? level_as_high : same_text);
  }
}

void retry_failed_saves() { retry_failed(nullptr); }

bool saves_owed() { return progress_file.owed[0] || options_file.owed[0]; }

int progress_floor;

int level_reached() {
  int reached = current_level > highest_level ? current_level : highest_level;
  if (progress_floor > reached) reached = progress_floor;
  return clamp(reached, 1, level_count);
}

void save_progress() {
  if (current_level > highest_level) highest_level = current_level;
  retry_failed(&progress_file);
  char text[16];
  snprintf(text, sizeof text, "%d", current_level);
  replace_file(progress_file, text, level_as_high);
}

static void write_options() {
  char text[64];
  snprintf(text, sizeof text, "%d %d %d %d %d", music_volume, sfx_volume, full_screen,
           fades_off, sound_on);
  retry_failed(&options_file);
  replace_file(options_file, text, same_text);
}

// The display opened again, full screen or not as the option says.
static void reopen_display() {
  suspended = true;
  reopen_video("Quindle", full_screen);
  load_pictures();  // the pictures were in the old display's format
}

void save_options(bool keep_sound) {
  write_options();
  if (!keep_sound) {
    sound_on = 1;  // after writing: the file keeps the old value until the next save
    apply_stored_volumes(music_volume, sfx_volume);
  }
  if (video_change_pending) {
    video_change_pending = false;
    reopen_display();
    intro_picture.Blit();
  }
}

void toggle_full_screen_now() {
  full_screen = 1 - full_screen;
  write_options();  // a toggle pending in the options screen is left to its "Exit"
  // What the display shows is shown again in the new mode: not every screen
  // draws its whole picture every frame.
  SDL_Surface* shown = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
  reopen_display();
  if (shown) {
    blit_surface(shown, nullptr, screen, nullptr);
    SDL_FreeSurface(shown);
  }
}

bool read_save_file(SaveFile& file, char* text, size_t size) {
  file.keep_off = false;
  return read_saved(file, text, size);
}

void write_save_file(SaveFile& file, const char* text) { replace_file(file, text, same_text); }

void format_number(int value) {
  number_text[0] = 0;
  snprintf(number_text, sizeof number_text, "%d", value);
}
