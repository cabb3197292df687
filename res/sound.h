// SPDX-License-Identifier: GPL-3.0-or-later
// Sound and music: volumes, effects and the one looping music module.
#pragma once
#include "platform/hss.h"

enum {
  SFX_CLICK = 0, SFX_STEP = 1, SFX_LEVEL = 2, SFX_LEVEL_N = 3, SFX_MAYBE = 4, SFX_END = 5
};

struct MusicTrack {
  hssMusic module;
  char name[256];
};

extern hssSpeaker speaker;
extern MusicTrack music;
extern hssSound effects[6];
extern int music_level, sfx_level;

void set_audio_levels(int music, int sfx);
// Both levels set and applied (effects first): to 0, or from the options'
// volumes (0..8 each).
void silence_audio();
void apply_stored_volumes(int music_volume, int sfx_volume);
void apply_sfx_volume();
void apply_music_volume();
void play_sfx(int effect, int number);
void play_music();
void stop_music();
void load_music(const char* name);
void load_sfx(int effect, const char* name);
void switch_music(const char* name);
