// Sound and music: the two levels, effects and the one looping music module.
#include "res/sound.h"
#include <cstring>

int music_level = 0, sfx_level = 0;

void set_audio_levels(int m, int s) { music_level = m; sfx_level = s; }
void apply_sfx_volume() { speaker.volumeSounds(sfx_level / 2); }
void apply_music_volume() { speaker.volumeMusics(music_level / 2); }
void play_sfx(int effect, int number) {
  apply_sfx_volume();
  speaker.playSound(&effects[effect], number);
}
void play_music() {
  music.module.loop(true);
  apply_music_volume();
  speaker.playMusic(&music.module, 268435456);
}
void stop_music() { speaker.stopMusics(); }
void load_music(const char* name) { strncpy(music.name, name, 255); music.name[255] = 0; }
void load_sfx(int, const char*) {}
void switch_music(const char* name) {
  if (strcmp(music.name, name) != 0) { stop_music(); load_music(name); play_music(); }
}
