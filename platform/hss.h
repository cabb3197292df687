// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the handheld's sound library: module music (libxmp) and wave
// effects (SDL's WAV loader) mixed by render() into one SDL audio stream.
// Members and arguments are the ones the game uses. All calls are made from the
// game's thread; the SDL audio callback only calls render(). Without an audio
// device every call still works and nothing is heard.
#pragma once
#include <cstdint>
#include <cstddef>

class hssMusic;
class hssSound;

class hssSpeaker {
 public:
  hssSpeaker();
  ~hssSpeaker();
  // Each owns its Impl: a copy would free it twice.
  hssSpeaker(const hssSpeaker&) = delete;
  hssSpeaker& operator=(const hssSpeaker&) = delete;
  // rate, bits, stereo, music voices, effect voices: the game passes
  // 22050, 16, true, 1, 16. The stream is always 16-bit stereo at `rate`
  // (the format render() writes); up to `b` effects sound at once.
  // Returns 0, or -1 when there is no audio device (the game then runs silent).
  int open(unsigned rate, unsigned bits, bool stereo, unsigned a, unsigned b);
  void volumeSounds(unsigned volume);   // 0..64, also for effects already playing
  void volumeMusics(unsigned volume);   // 0..64, also for music already playing
  // Starts the effect at once; an effect already playing starts again from its
  // beginning. The second argument is accepted and not used. Returns the voice or -1.
  int playSound(hssSound* sound, unsigned channel);
  // Starts the module from its beginning, replacing any music playing. The
  // second argument is accepted and not used. Returns 0, or -1 when nothing is loaded.
  int playMusic(hssMusic* music, unsigned flags);
  void stopMusics();
  // Mixes `frames` stereo frames of music and effects into out (2 × frames samples).
  // While nothing would be heard it mixes nothing: a module at volume 0 waits
  // where it is, and effects at volume 0 end.
  void render(int16_t* out, int frames);
  bool audible(int32_t music_volume, int32_t sound_volume) const;
  bool is_open() const;
  // For tests: the volumes last set, and whether music is sounding.
  unsigned music_volume() const;
  unsigned sound_volume() const;
  bool music_playing() const;

  struct Impl;
  Impl* impl;
};

class hssMusic {
 public:
  hssMusic();
  ~hssMusic();
  // Each owns its Impl: a copy would free it twice.
  hssMusic(const hssMusic&) = delete;
  hssMusic& operator=(const hssMusic&) = delete;
  void loop(bool on);
  int load(const unsigned short* path);   // UTF-16 path; 0 or -1
  // Module bytes; we always copy, so the caller may free them at once. The size
  // is worked out from the ProTracker header (see platform/hss.cpp). 0 or -1.
  int load(void* data, bool copy);
  bool loaded() const;
  void unload();                          // holds nothing afterwards: plays nothing
  struct Impl;
  Impl* impl;
};

class hssSound {
 public:
  hssSound();
  ~hssSound();
  // Each owns its Impl: a copy would free it twice.
  hssSound(const hssSound&) = delete;
  hssSound& operator=(const hssSound&) = delete;
  int load(const unsigned short* path);   // UTF-16 path; 0 or -1
  int load(void* data, bool copy);        // RIFF WAVE bytes; we always copy. 0 or -1
  int frames() const;                     // length after conversion, 0 when not loaded
  void unload();                          // holds nothing afterwards: plays nothing
  struct Impl;
  Impl* impl;
};

// Why data of `available` bytes cannot be handed to load(void*, bool), or null
// when it can: it must hold the whole wave or module its own header describes,
// and a wave's header must be one the decoder reads safely. Callers holding a
// buffer of known size ask this first, since load itself has no size to go by.
const char* hss_data_problem(const void* data, size_t available);
