// SPDX-License-Identifier: GPL-3.0-or-later
// Small modules and waves made by the sound tests themselves, and helpers to
// look at what the speaker mixes.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/hss.h"

using Bytes = std::vector<unsigned char>;

// A ProTracker "M.K." module: one 64-byte square-wave sample looped whole, one note
// on row 0 of channel 0 with speed 1, so the song lasts 64 ticks of 20 ms = 1.28 s.
// `patterns` > 1 adds empty patterns, named only by an order slot after the song's
// end (slot 100), so the size must be counted over all 128 slots.
inline Bytes make_module(int level = 100, int patterns = 1) {
  const int sample_len = 64;
  Bytes m(1084 + patterns * 1024 + sample_len, 0);
  memcpy(&m[0], "quindle test", 12);
  for (int i = 0; i < 31; i++) m[20 + 30 * i + 29] = 1;  // empty samples: repeat 1 word
  unsigned char* s = &m[20];
  memcpy(s, "square", 6);
  s[22] = 0, s[23] = sample_len / 2;   // length in words
  s[25] = 64;                          // volume
  s[28] = 0, s[29] = sample_len / 2;   // repeat the whole sample
  m[950] = 1;                          // song length
  m[951] = 127;
  m[952] = 0;
  if (patterns > 1) m[952 + 100] = (unsigned char)(patterns - 1);
  memcpy(&m[1080], "M.K.", 4);
  unsigned char* note = &m[1084];      // pattern 0, row 0, channel 0
  note[0] = 0x01, note[1] = 0xAC;      // sample 1 (high bits 0), period 428
  note[2] = 0x1F, note[3] = 0x01;      // sample 1 (low bits), effect F01: speed 1
  unsigned char* data = &m[1084 + patterns * 1024];
  for (int i = 0; i < sample_len; i++) data[i] = (unsigned char)(i < sample_len / 2 ? level : -level);
  return m;
}

// A PCM RIFF WAVE; value(frame, channel) gives each sample (for 8 bits, the raw byte).
inline Bytes make_wave(int rate, int channels, int bits, int frames,
                       const std::function<int(int, int)>& value) {
  int bytes_per = bits / 8, data_len = frames * channels * bytes_per;
  Bytes w;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; i++) w.push_back((unsigned char)(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF"), put(36 + data_len, 4), tag("WAVE");
  tag("fmt "), put(16, 4), put(1, 2), put(channels, 2), put(rate, 4);
  put(rate * channels * bytes_per, 4), put(channels * bytes_per, 2), put(bits, 2);
  tag("data"), put(data_len, 4);
  for (int f = 0; f < frames; f++)
    for (int c = 0; c < channels; c++) put((uint32_t)value(f, c), bytes_per);
  return w;
}

inline Bytes constant_wave(int value, int frames, int rate = 22050, int channels = 1) {
  return make_wave(rate, channels, 16, frames, [=](int, int) { return value; });
}
// A constant wave in the mixer's own format (16-bit stereo at 22050 Hz), which
// is loaded without any conversion: the sums of the mix show to the last
// step. (A mono wave is widened by SDL; the library over SDL 2 does that
// through floating point and may move a sample by one step, 20000 to 19999.)
inline Bytes constant_stream_wave(int value, int frames) {
  return constant_wave(value, frames, 22050, 2);
}

// Loads through the load-from-memory member from a heap copy freed right after,
// so a library that kept the caller's pointer is caught by the address sanitizer.
template <class T>
inline int load_copy(T& target, const Bytes& bytes) {
  void* copy = malloc(bytes.size());
  memcpy(copy, bytes.data(), bytes.size());
  int r = target.load(copy, true);
  memset(copy, 0xAA, bytes.size());
  free(copy);
  return r;
}

inline std::vector<int16_t> render(hssSpeaker& s, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  s.render(out.data(), frames);
  return out;
}

inline long long energy(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
  long long e = 0;
  for (size_t i = from; i < v.size() && i < to; i++) e += std::llabs(v[i]);
  return e;
}

inline std::u16string utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
inline const unsigned short* u16(const std::u16string& s) {
  return reinterpret_cast<const unsigned short*>(s.c_str());
}
