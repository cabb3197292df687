// Settings and progress: config.tll (device), opt.tll (options), cont.tll (level).
#pragma once

extern int control_scheme;          // 1 hardware buttons, 2 phone keypad, 4 keyboard
extern int ui_scale;
extern int config_width, config_height;
extern int music_volume, sfx_volume;  // 0..8
extern int full_screen, fades_off, sound_on;
extern int current_level;           // 1..30
extern bool video_change_pending;
extern char number_text[20];

void read_config();                 // falls back to the desktop profile
void read_options();                // defaults first, then the file over them
void load_progress();
void save_progress();
void save_options(bool keep_sound);
void format_number(int value);
