// SPDX-License-Identifier: GPL-3.0-or-later
// Our stand-in for the handheld's sound library.
//
// Music: libxmp decodes the module; the speaker pulls 16-bit stereo from it in
// render(). Effects: SDL's WAV loader, converted once at load time to 16-bit stereo
// at the output rate (the rate change is ours: SDL 1.2 only gets powers of two
// right). render() adds everything in 32 bits, each part scaled by its volume
// over 64, and clamps to 16 bits; the SDL audio callback only calls render().
//
// Sharing with the audio thread: the speaker holds shared pointers to the decoded
// module and waves, so a music or sound object may be reloaded or destroyed while
// its data is still sounding. The game's thread changes the speaker only under
// SDL_LockAudio (the two volumes excepted: they are atomic), and never decodes
// or frees inside the lock.
//
// Loose files are read whole first (regular files only) and decoded from memory
// too; a loose module may be of any format libxmp knows.
// Loading from memory has no size argument, so the size is read from the data:
// - ProTracker module: 1084-byte header + patterns × 64 rows × channels × 4 bytes
//   + the sum of the 31 sample lengths (in words) × 2, where patterns is the largest
//   of the 128 order slots + 1 and channels comes from the signature at byte 1080
//   ("M.K.", "M!K!", "FLT4", "4CHN": 4; "FLT8", "OCTA", "CD81": 8; "nCHN"; "nnCH").
// - Wave: the RIFF chunk size + 8.
// Anything else is refused with a message.
#include "platform/hss.h"
#include "platform/files.h"

#include <SDL/SDL.h>
#include <xmp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A decoded module and its player state. `active`, `looping` and the context are
// read by the audio thread; the game's thread changes them under the lock or while
// the player is not attached to any speaker.
struct Player {
  xmp_context ctx = nullptr;
  bool started = false;
  bool active = false;
  bool looping = false;
  Player() : ctx(xmp_create_context()) {}
  ~Player() {
    if (started) xmp_end_player(ctx);
    xmp_free_context(ctx);  // releases the module too
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
};

// A wave in the output format: interleaved 16-bit stereo.
struct Wave {
  std::vector<int16_t> samples;
  int frames = 0;
};

struct Voice {
  const hssSound* owner = nullptr;  // only compared, never followed
  std::shared_ptr<const Wave> wave;
  int pos = 0;
  bool active = false;
};

struct AudioLock {
  AudioLock() { SDL_LockAudio(); }
  ~AudioLock() { SDL_UnlockAudio(); }
};

const unsigned DEFAULT_RATE = 22050;
const int DEFAULT_VOICES = 16;
const int BLOCK = 512;  // frames mixed per step; also the device buffer

hssSpeaker* device_speaker = nullptr;  // the speaker SDL's callback feeds
unsigned wave_rate = DEFAULT_RATE;     // waves are converted to the last opened rate

// The game widens each path byte to UTF-16; file systems here take UTF-8.
std::string narrow_path(const unsigned short* path) {
  std::string out;
  if (!path) return out;
  for (size_t i = 0; path[i]; i++) {
    uint32_t c = path[i];
    if (c >= 0xD800 && c < 0xDC00 && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (path[i + 1] - 0xDC00);
      i++;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

int module_channels(const unsigned char* sig) {
  auto is = [&](const char* s) { return memcmp(sig, s, 4) == 0; };
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  if (is("M.K.") || is("M!K!") || is("FLT4") || is("4CHN")) return 4;
  if (is("FLT8") || is("OCTA") || is("CD81")) return 8;
  if (digit(sig[0]) && memcmp(sig + 1, "CHN", 3) == 0) return sig[0] - '0';
  if (digit(sig[0]) && digit(sig[1]) && sig[2] == 'C' && sig[3] == 'H')
    return (sig[0] - '0') * 10 + (sig[1] - '0');
  return 0;
}

// Byte size of a ProTracker module, or 0 when the data is not one.
long module_size(const unsigned char* d) {
  if (memcmp(d, "RIFF", 4) == 0) return 0;  // a wave: its header is shorter than ours
  int channels = module_channels(d + 1080);
  if (channels <= 0) return 0;
  int patterns = 0;
  for (int i = 0; i < 128; i++) patterns = std::max(patterns, d[952 + i] + 1);
  long samples = 0;
  for (int i = 0; i < 31; i++) {
    const unsigned char* len = d + 20 + 30 * i + 22;
    samples += ((len[0] << 8) | len[1]) * 2L;
  }
  return 1084 + long(patterns) * 64 * channels * 4 + samples;
}

// Byte size of a RIFF file, or 0 when the data is not one.
long riff_size(const unsigned char* d) {
  if (memcmp(d, "RIFF", 4) != 0) return 0;
  uint32_t chunk = d[4] | (d[5] << 8) | (d[6] << 16) | (uint32_t(d[7]) << 24);
  if (chunk < 4 || chunk > (1u << 30)) return 0;
  return long(chunk) + 8;
}

uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Why SDL's WAV loader must not be given these n bytes, or null when it reads
// them safely. SDL trusts the header: a channel count of 0 overflows the stack
// in its converter, a block align of 0 divides by zero, chunk lengths are
// allocated as they stand, ADPCM tables are indexed by bytes of the data, and
// whatever it refuses it leaks. So the header is walked here as SDL walks it
// (chunks back to back: first "fmt " after any "fact" or "LIST", then chunks up
// to "data") and every value it relies on is checked.
const char* wave_problem(const unsigned char* d, size_t n) {
  if (n < 12 || memcmp(d, "RIFF", 4) != 0 || memcmp(d + 8, "WAVE", 4) != 0)
    return "not a RIFF WAVE file";
  size_t pos = 12, start = 0, len = 0;
  auto next_chunk = [&](char* magic) {
    if (n - pos < 8) return false;
    memcpy(magic, d + pos, 4);
    len = le32(d + pos + 4);
    start = pos + 8;
    if (len > n - start) return false;
    pos = start + len;
    return true;
  };
  char magic[5] = {};
  do {
    if (!next_chunk(magic)) return "a chunk runs past the end of the file";
  } while (memcmp(magic, "fact", 4) == 0 || memcmp(magic, "LIST", 4) == 0);
  if (memcmp(magic, "fmt ", 4) != 0) return "no format chunk where one must be";
  if (len < 16) return "format chunk too short";
  const unsigned char* fmt = d + start;
  const unsigned encoding = le16(fmt), channels = le16(fmt + 2), bits = le16(fmt + 14);
  const unsigned block = le16(fmt + 12);
  const uint32_t rate = le32(fmt + 4);
  const size_t fmt_len = len;
  const bool ms = encoding == 2, ima = encoding == 0x11;
  if (encoding != 1 && !ms && !ima) return "not PCM, MS ADPCM or IMA ADPCM";
  if (channels < 1 || channels > 2) return "channels not 1 or 2";
  if (rate < 1000 || rate > 192000) return "rate outside 1000 to 192000 Hz";
  unsigned per_block = 0;
  if (encoding == 1) {
    if (bits != 8 && bits != 16) return "PCM bits per sample not 8 or 16";
    if (block != channels * bits / 8) return "block align does not match channels and bits";
  } else {
    if (bits != 4) return "ADPCM bits per sample not 4";
    // The extension: size, samples per block, then (MS) 7 coefficient pairs.
    if (fmt_len < (ms ? 50u : 20u)) return "ADPCM format chunk too short";
    per_block = le16(fmt + 18);
    unsigned header = (ms ? 7 : 4) * channels;
    if (block < header || (ima && (block - header) % (4 * channels) != 0))
      return "block align does not match the ADPCM block layout";
    unsigned expected = ms ? (block - header) * 2 / channels + 2 : (block - header) * 2 / channels + 1;
    if (per_block != expected) return "samples per block do not match the block align";
    if (ms && le16(fmt + 20) != 7) return "MS ADPCM coefficient count not 7";
  }
  do {
    if (!next_chunk(magic)) return "no data chunk within the file";
  } while (memcmp(magic, "data", 4) != 0);
  // Each ADPCM block starts with a table index per channel: a coefficient set
  // (MS, 0..6) or a step (IMA, 0..88).
  for (size_t b = start; encoding != 1 && len - (b - start) >= block; b += block)
    for (unsigned c = 0; c < channels; c++) {
      unsigned index = ms ? d[b + c] : d[b + 4 * c + 2];
      if (index > (ms ? 6u : 88u)) return "ADPCM block header out of range";
    }
  return nullptr;
}

std::shared_ptr<Player> load_module(const void* data, long size, const char* what) {
  auto player = std::make_shared<Player>();
  int r = -XMP_ERROR_SYSTEM;
  if (player->ctx) r = xmp_load_module_from_memory(player->ctx, data, size);
  if (r != 0) {
    fprintf(stderr, "Couldn't load %s\n", what);
    return nullptr;
  }
  return player;
}

// Linear interpolation from `rate_in` to `rate_out`, stereo. The length is
// worked out in 64 bits; one the frame counter cannot hold gives false.
bool resample(const int16_t* in, int frames, unsigned rate_in, unsigned rate_out,
              std::vector<int16_t>& out, int* frames_out) {
  int64_t n = int64_t(frames) * rate_out / rate_in;
  if (frames > 0 && n == 0) n = 1;
  if (n > INT32_MAX / 2) return false;
  out.assign(size_t(n) * 2, 0);
  for (int64_t j = 0; j < n; j++) {
    int64_t pos = j * rate_in * 65536 / rate_out;
    int64_t i = pos / 65536, f = pos % 65536;
    int64_t k = std::min<int64_t>(i + 1, frames - 1);
    for (int c = 0; c < 2; c++) {
      int64_t s = int64_t(in[2 * i + c]) * (65536 - f) + int64_t(in[2 * k + c]) * f;
      out[2 * j + c] = int16_t(s / 65536);
    }
  }
  *frames_out = int(n);
  return true;
}

// Checks and decodes a whole wave file held in memory, and converts it to the
// output format.
std::shared_ptr<const Wave> load_wave(const unsigned char* data, size_t size, const char* what) {
  if (const char* why = wave_problem(data, size)) {
    fprintf(stderr, "Couldn't load %s: %s\n", what, why);
    return nullptr;
  }
  SDL_AudioSpec wav_format;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav_format, &buf, &len)) {
    fprintf(stderr, "Couldn't load %s: %s\n", what, SDL_GetError());
    return nullptr;
  }
  // Format and channels through SDL; the rate is changed below.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq,
                        AUDIO_S16SYS, 2, wav_format.freq) < 0) {
    fprintf(stderr, "Couldn't load %s: unsupported wave format\n", what);
    SDL_FreeWAV(buf);
    return nullptr;
  }
  std::vector<Uint8> work(size_t(len) * std::max(cvt.len_mult, 1) + 4);
  memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  int bytes = int(len);
  if (cvt.needed) {
    cvt.buf = work.data();
    cvt.len = int(len);
    if (SDL_ConvertAudio(&cvt) < 0) {
      fprintf(stderr, "Couldn't load %s: %s\n", what, SDL_GetError());
      return nullptr;
    }
    bytes = cvt.len_cvt;
  }
  auto wave = std::make_shared<Wave>();
  int frames = bytes / 4;
  const int16_t* pcm = reinterpret_cast<const int16_t*>(work.data());
  if (unsigned(wav_format.freq) == wave_rate) {
    wave->samples.assign(pcm, pcm + size_t(frames) * 2);
    wave->frames = frames;
  } else if (!resample(pcm, frames, wav_format.freq, wave_rate, wave->samples, &wave->frames)) {
    fprintf(stderr, "Couldn't load %s: too long at the output rate\n", what);
    return nullptr;
  }
  return wave;
}

// Loose media files are read whole, so they are checked like archive members.
const size_t MAX_FILE = 1u << 30;

void audio_callback(void* speaker, Uint8* stream, int len) {
  static_cast<hssSpeaker*>(speaker)->render(reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace

struct hssSpeaker::Impl {
  bool open = false;
  unsigned rate = DEFAULT_RATE;
  // Read by the audio thread once per mix, set by the game's thread without the
  // audio lock: the game sets them every frame, and waiting for the lock there
  // means waiting for a whole mix (longer when the audio thread is preempted).
  std::atomic<unsigned> music_volume{64}, sound_volume{64};
  std::shared_ptr<Player> music;
  std::vector<Voice> voices = std::vector<Voice>(DEFAULT_VOICES);
};

struct hssMusic::Impl {
  std::shared_ptr<Player> player;
  bool looping = false;
};

struct hssSound::Impl {
  std::shared_ptr<const Wave> wave;
};

hssSpeaker::hssSpeaker() : impl(new Impl) {}

hssSpeaker::~hssSpeaker() {
  if (impl->open) {
    SDL_CloseAudio();  // waits for the callback; harmless after SDL_Quit
    device_speaker = nullptr;
  }
  delete impl;
}

int hssSpeaker::open(unsigned rate, unsigned, bool, unsigned, unsigned b) {
  if (impl->open) {
    SDL_CloseAudio();
    impl->open = false;
    device_speaker = nullptr;
  }
  impl->rate = rate ? std::min(std::max(rate, 8000u), 48000u) : DEFAULT_RATE;
  wave_rate = impl->rate;
  {
    AudioLock lock;
    impl->voices.resize(b ? std::min(b, 64u) : DEFAULT_VOICES);
  }
  if (device_speaker) {
    fprintf(stderr, "Couldn't open audio: the device is in use\n");
    return -1;
  }
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
    return -1;
  }
  SDL_AudioSpec want;
  memset(&want, 0, sizeof want);
  want.freq = int(impl->rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = BLOCK;
  want.callback = audio_callback;
  want.userdata = this;
  // No obtained format: SDL then converts from exactly this format if it must.
  if (SDL_OpenAudio(&want, nullptr) < 0) {
    fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
    return -1;
  }
  impl->open = true;
  device_speaker = this;
  SDL_PauseAudio(0);
  return 0;
}

void hssSpeaker::volumeSounds(unsigned volume) { impl->sound_volume = std::min(volume, 64u); }

void hssSpeaker::volumeMusics(unsigned volume) { impl->music_volume = std::min(volume, 64u); }

int hssSpeaker::playSound(hssSound* sound, unsigned) {
  if (!sound || !sound->impl->wave) return -1;
  std::shared_ptr<const Wave> wave = sound->impl->wave, old;
  int chosen;
  {
    AudioLock lock;
    std::vector<Voice>& voices = impl->voices;
    // The same effect again restarts it; else a free voice; else the oldest.
    chosen = -1;
    for (size_t i = 0; i < voices.size() && chosen < 0; i++)
      if (voices[i].owner == sound) chosen = int(i);
    for (size_t i = 0; i < voices.size() && chosen < 0; i++)
      if (!voices[i].active) chosen = int(i);
    if (chosen < 0) {
      chosen = 0;
      for (size_t i = 1; i < voices.size(); i++)
        if (voices[i].pos > voices[chosen].pos) chosen = int(i);
    }
    Voice& v = voices[chosen];
    old = std::move(v.wave);
    v.owner = sound;
    v.wave = std::move(wave);
    v.pos = 0;
    v.active = true;
  }
  return chosen;  // `old` is freed here, outside the lock
}

int hssSpeaker::playMusic(hssMusic* music, unsigned) {
  std::shared_ptr<Player> player = music ? music->impl->player : nullptr, old;
  {
    AudioLock lock;
    old = std::move(impl->music);
    impl->music.reset();
  }
  if (!player) return -1;
  // Detached now, so the player can be restarted without the lock.
  if (player->started) xmp_end_player(player->ctx);
  player->started = xmp_start_player(player->ctx, int(impl->rate), 0) == 0;
  if (!player->started) {
    fprintf(stderr, "Couldn't start the music\n");
    return -1;
  }
  // Every start resets the separation to hard Amiga panning; soften it.
  xmp_set_player(player->ctx, XMP_PLAYER_MIX, 50);
  AudioLock lock;
  player->looping = music->impl->looping;
  player->active = true;
  impl->music = std::move(player);
  return 0;
}

void hssSpeaker::stopMusics() {
  std::shared_ptr<Player> old;
  AudioLock lock;
  old = std::move(impl->music);
  impl->music.reset();
  // old may be the last owner: freed after the unlock (declared before the lock)
}

void hssSpeaker::render(int16_t* out, int frames) {
  int16_t music_buf[BLOCK * 2];
  int32_t fx[BLOCK * 2];
  const int32_t mv = int32_t(impl->music_volume), sv = int32_t(impl->sound_volume);
  if (!audible(mv, sv)) {
    // Nothing to hear: no mixing at all. A silent module waits where it is
    // (it goes on from there when it is heard again); silent effects end.
    for (Voice& v : impl->voices) v.active = false;
    memset(out, 0, sizeof(int16_t) * 2 * size_t(frames));
    return;
  }
  while (frames > 0) {
    int n = std::min(frames, BLOCK);
    Player* p = impl->music.get();
    bool music_on = p && p->active;
    // Loop 1 returns -1 at the end and writes nothing: from then on, silence.
    if (music_on &&
        xmp_play_buffer(p->ctx, music_buf, n * 4, p->looping ? 0 : 1) != 0) {
      p->active = false;
      music_on = false;
    }
    bool fx_on = false;
    for (Voice& v : impl->voices) {
      if (!v.active) continue;
      if (!fx_on) {
        memset(fx, 0, sizeof(int32_t) * 2 * n);
        fx_on = true;
      }
      int k = std::min(n, v.wave->frames - v.pos);
      const int16_t* s = v.wave->samples.data() + size_t(v.pos) * 2;
      for (int i = 0; i < 2 * k; i++) fx[i] += s[i];
      v.pos += k;
      if (v.pos >= v.wave->frames) v.active = false;
    }
    for (int i = 0; i < 2 * n; i++) {
      int32_t acc = 0;
      if (music_on) acc += music_buf[i] * mv;
      if (fx_on) acc += fx[i] * sv;
      acc /= 64;
      out[i] = int16_t(std::min(32767, std::max(-32768, acc)));
    }
    out += 2 * n;
    frames -= n;
  }
}

bool hssSpeaker::audible(int32_t music_volume, int32_t sound_volume) const {
  Player* p = impl->music.get();
  if (music_volume > 0 && p && p->active) return true;
  if (sound_volume > 0)
    for (const Voice& v : impl->voices)
      if (v.active) return true;
  return false;
}

bool hssSpeaker::is_open() const { return impl->open; }
unsigned hssSpeaker::music_volume() const { return impl->music_volume; }
unsigned hssSpeaker::sound_volume() const { return impl->sound_volume; }
bool hssSpeaker::music_playing() const {
  AudioLock lock;  // the device thread may be ending it just now
  return impl->music && impl->music->active;
}

const char* hss_data_problem(const void* data, size_t available) {
  const unsigned char* d = static_cast<const unsigned char*>(data);
  if (!d || available < 8) return "too short for a wave or a module";
  if (memcmp(d, "RIFF", 4) == 0) {
    long size = riff_size(d);
    if (size <= 0 || size_t(size) > available) return "shorter than its RIFF header says";
    return wave_problem(d, size_t(size));
  }
  if (available < 1084) return "too short for a ProTracker module";
  long size = module_size(d);
  if (size <= 0) return "neither a RIFF WAVE file nor a ProTracker module";
  if (size_t(size) > available) return "shorter than its module header says";
  return nullptr;
}

hssMusic::hssMusic() : impl(new Impl) {}
hssMusic::~hssMusic() { delete impl; }

void hssMusic::loop(bool on) {
  impl->looping = on;
  if (impl->player) {
    AudioLock lock;
    impl->player->looping = on;
  }
}

// A new module takes effect at the next playMusic; one still playing goes on.
int hssMusic::load(const unsigned short* path) {
  std::string name = narrow_path(path);
  std::vector<unsigned char> bytes;
  impl->player.reset();
  if (read_regular(name.c_str(), MAX_FILE, bytes) && !bytes.empty())
    impl->player = load_module(bytes.data(), long(bytes.size()), name.c_str());
  else
    fprintf(stderr, "Couldn't load %s\n", name.c_str());
  return impl->player ? 0 : -1;
}

int hssMusic::load(void* data, bool) {
  long size = data ? module_size(static_cast<const unsigned char*>(data)) : 0;
  if (size <= 0) {
    fprintf(stderr, "Couldn't load module from memory: not a ProTracker module\n");
    impl->player.reset();
    return -1;
  }
  impl->player = load_module(data, size, "module from memory");
  return impl->player ? 0 : -1;
}

bool hssMusic::loaded() const { return impl->player != nullptr; }
void hssMusic::unload() { impl->player.reset(); }

hssSound::hssSound() : impl(new Impl) {}
hssSound::~hssSound() { delete impl; }

int hssSound::load(const unsigned short* path) {
  std::string name = narrow_path(path);
  std::vector<unsigned char> bytes;
  const char* why = nullptr;
  if (!read_regular(name.c_str(), MAX_FILE, bytes, &why)) {
    fprintf(stderr, "Couldn't load %s: %s\n", name.c_str(), why);
    impl->wave.reset();
    return -1;
  }
  impl->wave = load_wave(bytes.data(), bytes.size(), name.c_str());
  return impl->wave ? 0 : -1;
}

int hssSound::load(void* data, bool) {
  long size = data ? riff_size(static_cast<const unsigned char*>(data)) : 0;
  if (size <= 0) {
    fprintf(stderr, "Couldn't load wave from memory: not a RIFF file\n");
    impl->wave.reset();
    return -1;
  }
  impl->wave = load_wave(static_cast<const unsigned char*>(data), size_t(size), "wave from memory");
  return impl->wave ? 0 : -1;
}

int hssSound::frames() const { return impl->wave ? impl->wave->frames : 0; }
void hssSound::unload() { impl->wave.reset(); }
