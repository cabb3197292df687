// Our stand-in for the handheld's sound library: module music and wave effects
// mixed into one SDL audio stream. Members and arguments are the ones the game uses.
#pragma once
#include <cstdint>
#include <cstddef>

class hssMusic;
class hssSound;

class hssSpeaker {
 public:
  hssSpeaker();
  ~hssSpeaker();
  // rate, bits, stereo, ..., ...: the game passes 22050, 16, true, 1, 16.
  int open(unsigned rate, unsigned bits, bool stereo, unsigned a, unsigned b);
  void volumeSounds(unsigned volume);   // 0..64
  void volumeMusics(unsigned volume);   // 0..64
  int playSound(hssSound* sound, unsigned channel);
  int playMusic(hssMusic* music, unsigned flags);
  void stopMusics();
  // Mixes `frames` stereo frames of music and effects into out (2 × frames samples).
  void render(int16_t* out, int frames);
  bool is_open() const;
};

class hssMusic {
 public:
  hssMusic();
  ~hssMusic();
  void loop(bool on);
  int load(const unsigned short* path);   // UTF-16 path
  int load(void* data, bool copy);        // module bytes; we always copy
  // implementation state is private to platform/hss.cpp
  struct Impl;
  Impl* impl;
};

class hssSound {
 public:
  hssSound();
  ~hssSound();
  int load(const unsigned short* path);   // UTF-16 path
  int load(void* data, bool copy);        // RIFF WAVE bytes; we always copy
  struct Impl;
  Impl* impl;
};
