// SPDX-License-Identifier: GPL-3.0-or-later
// Sound and music: the two levels, the effects and the one looping music module,
// loaded from the sound archive or, when its index is empty, from loose files.
#include "res/sound.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "res/archive.h"

hssSpeaker speaker;
MusicTrack music;
hssSound effects[6];
int music_level = 0, sfx_level = 0;

void set_audio_levels(int music, int sfx) {
  music_level = music;
  sfx_level = sfx;
}

void silence_audio() {
  set_audio_levels(0, 0);
  apply_sfx_volume();
  apply_music_volume();
}

void apply_stored_volumes(int music_volume, int sfx_volume) {
  set_audio_levels(music_volume * 16, sfx_volume * 16);
  apply_sfx_volume();
  apply_music_volume();
}

void apply_sfx_volume() { speaker.volumeSounds(sfx_level / 2); }
void apply_music_volume() { speaker.volumeMusics(music_level / 2); }

void play_sfx(int effect, int number) {
  if (effect < 0 || effect >= 6) return;
  apply_sfx_volume();
  speaker.playSound(&effects[effect], number);
}

void play_music() {
  music.module.loop(true);
  apply_music_volume();
  speaker.playMusic(&music.module, 268435456);
}

void stop_music() { speaker.stopMusics(); }

// The path as UTF-16, for the library's load-from-file member. Paths here are
// UTF-8; a byte that is not part of a valid sequence is widened as it stands.
// UTF-16 never needs more units than UTF-8 has bytes, so length + 1 is enough.
static unsigned short* widen_path(const char* path) {
  size_t n = strlen(path);
  unsigned short* out = new unsigned short[n + 1];
  const unsigned char* s = reinterpret_cast<const unsigned char*>(path);
  size_t o = 0;
  for (size_t i = 0; i < n;) {
    unsigned c = s[i], cp = c;
    int extra = c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xF0 && c < 0xF5 ? 3 : 0;
    bool ok = extra > 0;
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; ok && k <= extra; k++) {
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static const unsigned least[4] = {0, 0x80, 0x800, 0x10000};
    if (ok && (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))) ok = false;
    if (!ok) {
      out[o++] = (unsigned short)c;  // a lone byte, widened as it stands
      i++;
      continue;
    }
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      out[o++] = (unsigned short)(0xD800 + (cp >> 10));
      out[o++] = (unsigned short)(0xDC00 + (cp & 0x3FF));
    } else {
      out[o++] = (unsigned short)cp;
    }
    i += extra + 1;
  }
  out[o] = 0;
  return out;
}

// Hands one module or wave to the library, from a loose file or the archive.
// Returns false (after saying so) when the archive member cannot be read.
template <class Target>
static bool load_into(Target& target, const char* name) {
  char path[256];
  if (!join_path(path, media_folder, name)) return false;
  if (sound_archive.count == 0) {
    unsigned short* wide = widen_path(path);
    target.load(wide);
    delete[] wide;
    return true;
  }
  int index = find_entry(sound_archive, name);
  unsigned char* bytes = index >= 0 ? read_entry(sound_archive, index) : nullptr;
  const char* why = index < 0 ? "not in the archive" : bytes ? nullptr : SDL_GetError();
  // A member cut short, or a wave the decoder cannot take, is refused here, where
  // the member and its archive can be named.
  if (bytes && (why = hss_data_problem(bytes, (size_t)sound_archive.sizes[index]))) {
    free(bytes);
    bytes = nullptr;
  }
  if (!bytes) {
    fprintf(stderr, "Couldn't load %s from %s: %s\n", name, sound_archive.data_path, why);
    return false;
  }
  target.load(bytes, true);
  free(bytes);
  return true;
}

void load_music(const char* name) {
  snprintf(music.name, sizeof music.name, "%s", name);
  // Nothing read means nothing to play, not the module that was there before.
  if (!load_into(music.module, name)) music.module.unload();
}

void load_sfx(int effect, const char* name) {
  if (effect < 0 || effect >= 6) return;
  if (!load_into(effects[effect], name)) effects[effect].unload();
}

void switch_music(const char* name) {
  if (strcmp(music.name, name) == 0) return;  // the same module plays on
  stop_music();
  load_music(name);
  play_music();
}
