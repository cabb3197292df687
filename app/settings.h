// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and progress: config.tll (device), opt.tll (options), cont.tll (level).
// A file that is there but cannot be read is reported and never saved over;
// a failed save says so once, naming the file, the old file stays whole, and
// it is tried again at every later save (and at the exit) until it succeeds.
// A save never lowers the level reached that cont.tll holds on disk.
#pragma once
#include <cstddef>

extern int control_scheme;          // 1 hardware buttons, 2 phone keypad, 4 keyboard
extern int ui_scale;
extern int config_width, config_height;
extern int music_volume, sfx_volume;  // 0..8
extern int full_screen, fades_off, sound_on;
extern int current_level;           // 1..level_count
extern int level_count;             // levels in play: 30, or a level pack's number
extern bool video_change_pending;
extern char number_text[20];

void read_config();                 // falls back to the desktop profile
void read_options();                // defaults first, then the file over them
void load_progress();
void save_progress();
void save_options(bool keep_sound);
// F11 and Alt+Return on every screen: full screen switched at once (the
// display re-opened, its picture kept) and the options saved with it.
void toggle_full_screen_now();
// Tries again the saves that failed; the exit calls it, the saves above do it
// themselves.
void retry_failed_saves();
// Whether a save that failed is still waiting to be made good.
bool saves_owed();

// The folder of opt.tll and cont.tll: data_dir (--data) when given, else the
// media folder when it can be written and the game does not run installed,
// else the user's data folder. Reads fall back to the media folder's files.
// Without a folder to write (HOME not set, say) saves are refused with the
// reason; false, said, when data_dir's name is too long for the game's paths.
bool choose_save_folder(const char* data_dir, bool installed);
const char* save_folder();
// Keeps the save folder where it is when the media folder moves later (to
// another profile's): a save folder that was the media folder stays that one.
void keep_save_folder();
// Moves the saves to the folder of the level pack `id` inside the save folder
// ("pack-saves/ID/"), so that the main game's files are never written. The
// options read so far stay until the pack has an opt.tll of its own. False,
// said, when that folder's name is too long.
bool use_pack_save_folder(const char* id);
// Back from a pack's folder to the one chosen at start-up (the level map's
// sets), its options read again. main_save_folder is that folder meanwhile.
void use_main_save_folder();
const char* main_save_folder();
// Removes the temporary files that saves cut short by a kill left in the save
// folder (cont.tll.XXXXXX, opt.tll.XXXXXX); called at start-up.
void remove_stray_saves();
// A save is written and renamed into place at once. With deferral on (the
// main loop) its flush to the disk (fsync) is left to settle_saves, which the
// loop calls once a frame after it is shown: about half a second later where
// the disk can be told to write the data out meanwhile, else in that same
// frame. finish_saves flushes every waiting save now; so does ending
// deferral, and the exit.
void defer_saves(bool on);
void settle_saves();
void finish_saves();
void format_number(int value);

// Another file of the save folder, kept as opt.tll and cont.tll are: read from
// the save folder (else the media folder's shipped one), replaced whole and
// atomically, unchanged content not written again, a failure said once. One
// that is there but cannot be read is reported and never saved over;
// keep_off can also be set by its owner (a file it cannot make sense of).
struct SaveFile {
  const char* name;
  bool keep_off;  // it was there but could not be read: never written over
  char owed[64];  // the start of a save that failed ("" after a good one)
};
// True with the text when the file was read; false when it is not there or
// could not be read (reported).
bool read_save_file(SaveFile& file, char* text, size_t size);
void write_save_file(SaveFile& file, const char* text);

// While a level chosen on the level map is played, the level reached before
// it: leaving the game for the main menu brings current_level back up to it,
// so Continue goes on from there. 0 in the specified flows.
extern int progress_floor;
// The highest level reached in this save folder: what cont.tll held when it
// was read, or more since (a new game starts lower in memory only). The level
// map opens every level up to it.
int level_reached();
