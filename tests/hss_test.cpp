// SPDX-License-Identifier: GPL-3.0-or-later
// The sound library: mixing by render() without any audio device, loading from
// memory and files, refusals, the wave conversion, and opening the device.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/hss.h"
#include "tests/support/sound_media.h"
#include "tests/support/temp_dir.h"

namespace {

const int RATE = 22050;

void write_file(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write((const char*)b.data(), b.size());
}

// The frames of `out` (stereo) from frame `from` to `to`, both channels equal to v?
::testing::AssertionResult frames_equal(const std::vector<int16_t>& out, int from, int to, int v) {
  for (int f = from; f < to; f++)
    for (int c = 0; c < 2; c++)
      if (out[2 * f + c] != v)
        return ::testing::AssertionFailure()
               << "frame " << f << " channel " << c << " is " << out[2 * f + c] << ", not " << v;
  return ::testing::AssertionSuccess();
}

TEST(HssRender, NothingPlayingIsSilence) {
  hssSpeaker s;
  EXPECT_TRUE(frames_equal(render(s, 2000), 0, 2000, 0));
}

TEST(HssRender, VolumeZeroSilencesMusicAndEffects) {
  hssSpeaker s;
  hssMusic m;
  hssSound e;
  ASSERT_EQ(load_copy(m, make_module()), 0);
  ASSERT_EQ(load_copy(e, constant_wave(20000, 3000)), 0);
  m.loop(true);
  s.volumeMusics(0);
  s.volumeSounds(0);
  s.playMusic(&m, 268435456);
  s.playSound(&e, 1);
  EXPECT_TRUE(frames_equal(render(s, 4000), 0, 4000, 0));
  EXPECT_TRUE(s.music_playing());  // silent, but still running
}

// An effect's level is its samples × volume / 64, from the very first frame.
TEST(HssRender, EffectLoudnessIsLinearInVolume) {
  const int value = 20000;
  for (int volume : {0, 1, 7, 16, 32, 48, 63, 64, 65, 200}) {
    SCOPED_TRACE(volume);
    hssSpeaker s;
    hssSound e;
    ASSERT_EQ(load_copy(e, constant_stream_wave(value, 1000)), 0);
    s.volumeSounds(volume);
    s.playSound(&e, 2);
    int used = volume > 64 ? 64 : volume;  // the game never sends more than 64
    EXPECT_EQ(s.sound_volume(), (unsigned)used);
    auto out = render(s, 1000);
    EXPECT_TRUE(frames_equal(out, 0, 1000, value * used / 64));
  }
}

// The same module rendered at 64 and at v: every sample scales by v / 64.
TEST(HssRender, MusicLoudnessIsLinearInVolume) {
  Bytes mod = make_module();
  for (int volume : {1, 8, 20, 32, 40, 56, 63}) {
    SCOPED_TRACE(volume);
    hssSpeaker full, part;
    hssMusic a, b;
    ASSERT_EQ(load_copy(a, mod), 0);
    ASSERT_EQ(load_copy(b, mod), 0);
    full.volumeMusics(64);
    part.volumeMusics(volume);
    full.playMusic(&a, 0);
    part.playMusic(&b, 0);
    auto ref = render(full, 4096), out = render(part, 4096);
    ASSERT_GT(energy(ref), 4096 * 100);
    for (size_t i = 0; i < ref.size(); i++) ASSERT_EQ(out[i], ref[i] * volume / 64) << i;
  }
}

// Music heard from the first block, the effect added to it sample by sample.
TEST(HssRender, EffectIsMixedOverMusicAtOnce) {
  Bytes mod = make_module(60);
  hssSpeaker ref_speaker, s;
  hssMusic ref_music, m;
  hssSound e;
  ASSERT_EQ(load_copy(ref_music, mod), 0);
  ASSERT_EQ(load_copy(m, mod), 0);
  ASSERT_EQ(load_copy(e, constant_wave(3000, 300)), 0);
  ref_speaker.playMusic(&ref_music, 0);
  s.playMusic(&m, 0);
  s.playSound(&e, 1);
  auto ref = render(ref_speaker, 512), out = render(s, 512);
  EXPECT_GT(energy(ref, 0, 512), 0);
  for (int i = 0; i < 1024; i++) {
    int expected = ref[i] + (i < 600 ? 3000 : 0);
    ASSERT_EQ(out[i], expected) << i;
  }
}

struct ClipCase {
  int a, b, expected;
};

TEST(HssRender, SumsClipInsteadOfWrapping) {
  for (ClipCase c : {ClipCase{30000, 30000, 32767}, ClipCase{-30000, -30000, -32768},
                     ClipCase{32767, 1, 32767}, ClipCase{-32768, -1, -32768},
                     ClipCase{30000, -30000, 0}, ClipCase{20000, 12767, 32767}}) {
    SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
    hssSpeaker s;
    hssSound x, y;
    ASSERT_EQ(load_copy(x, constant_stream_wave(c.a, 100)), 0);
    ASSERT_EQ(load_copy(y, constant_stream_wave(c.b, 100)), 0);
    s.playSound(&x, 1);
    s.playSound(&y, 1);
    EXPECT_TRUE(frames_equal(render(s, 100), 0, 100, c.expected));
  }
}

TEST(HssRender, SeveralEffectsSoundTogetherUntilEachEnds) {
  hssSpeaker s;
  hssSound e[3];
  ASSERT_EQ(load_copy(e[0], constant_wave(1000, 100)), 0);
  ASSERT_EQ(load_copy(e[1], constant_wave(2000, 700)), 0);   // across a mixing block
  ASSERT_EQ(load_copy(e[2], constant_wave(-4000, 1300)), 0);
  s.volumeSounds(32);
  for (hssSound& x : e) s.playSound(&x, 2);
  auto out = render(s, 2000);
  EXPECT_TRUE(frames_equal(out, 0, 100, (1000 + 2000 - 4000) / 2));
  EXPECT_TRUE(frames_equal(out, 100, 700, (2000 - 4000) / 2));
  EXPECT_TRUE(frames_equal(out, 700, 1300, -4000 / 2));
  EXPECT_TRUE(frames_equal(out, 1300, 2000, 0));
}

// Played again while it sounds, an effect starts over instead of adding a copy.
TEST(HssRender, EffectStartedAgainRestartsFromItsBeginning) {
  hssSpeaker s;
  hssSound e;
  Bytes w = make_wave(RATE, 1, 16, 1000, [](int f, int) { return f < 500 ? 1000 : 3000; });
  ASSERT_EQ(load_copy(e, w), 0);
  s.playSound(&e, 1);
  auto first = render(s, 600);
  EXPECT_TRUE(frames_equal(first, 0, 500, 1000));
  EXPECT_TRUE(frames_equal(first, 500, 600, 3000));
  s.playSound(&e, 1);
  auto again = render(s, 1200);
  EXPECT_TRUE(frames_equal(again, 0, 500, 1000));
  EXPECT_TRUE(frames_equal(again, 500, 1000, 3000));
  EXPECT_TRUE(frames_equal(again, 1000, 1200, 0));
}

// With more effects than voices, the one that has played longest gives way.
TEST(HssRender, VoiceCountFromOpenLimitsEffects) {
  setenv("SDL_AUDIODRIVER", "none-such", 1);
  hssSpeaker s;
  testing::internal::CaptureStderr();
  s.open(RATE, 16, true, 1, 2);
  testing::internal::GetCapturedStderr();
  hssSound e[3];
  ASSERT_EQ(load_copy(e[0], constant_wave(100, 1000)), 0);
  ASSERT_EQ(load_copy(e[1], constant_wave(200, 1000)), 0);
  ASSERT_EQ(load_copy(e[2], constant_wave(400, 1000)), 0);
  s.playSound(&e[0], 1);
  render(s, 10);
  s.playSound(&e[1], 1);
  render(s, 10);
  s.playSound(&e[2], 1);  // takes e[0]'s voice
  EXPECT_TRUE(frames_equal(render(s, 10), 0, 10, 600));
  SDL_Quit();
}

struct LoopCase {
  bool looping;
  bool heard_after_end;
};

// The test song lasts 1.28 s: looped it is still heard after 2 s, else silent.
TEST(HssRender, MusicLoopsPastItsEndOnlyWhileLooping) {
  for (LoopCase c : {LoopCase{true, true}, LoopCase{false, false}}) {
    SCOPED_TRACE(c.looping);
    hssSpeaker s;
    hssMusic m;
    ASSERT_EQ(load_copy(m, make_module()), 0);
    m.loop(c.looping);
    ASSERT_EQ(s.playMusic(&m, 268435456), 0);
    auto out = render(s, 3 * RATE);
    EXPECT_GT(energy(out, 0, 2 * RATE), 0);                    // the first second
    EXPECT_EQ(energy(out, 4 * RATE, 6 * RATE) > 0, c.heard_after_end);
    EXPECT_EQ(s.music_playing(), c.looping);
  }
}

// Stopped music is silence at once; played again it starts from its beginning.
TEST(HssRender, MusicStopsAndStartsAgainFromTheBeginning) {
  Bytes mod = make_module();
  hssSpeaker s, ref_speaker;
  hssMusic m, ref_music;
  ASSERT_EQ(load_copy(m, mod), 0);
  ASSERT_EQ(load_copy(ref_music, mod), 0);
  m.loop(true);
  s.playMusic(&m, 0);
  EXPECT_GT(energy(render(s, 3000)), 0);
  s.stopMusics();
  EXPECT_FALSE(s.music_playing());
  EXPECT_TRUE(frames_equal(render(s, 3000), 0, 3000, 0));
  s.playMusic(&m, 0);
  ref_speaker.playMusic(&ref_music, 0);
  EXPECT_EQ(render(s, 3000), render(ref_speaker, 3000));
}

TEST(HssRender, VolumeChangeReachesMusicAlreadyPlaying) {
  Bytes mod = make_module();
  hssSpeaker s, ref_speaker;
  hssMusic m, ref_music;
  ASSERT_EQ(load_copy(m, mod), 0);
  ASSERT_EQ(load_copy(ref_music, mod), 0);
  s.playMusic(&m, 0);
  ref_speaker.playMusic(&ref_music, 0);
  render(s, 1000), render(ref_speaker, 1000);
  s.volumeMusics(16);
  auto ref = render(ref_speaker, 1000), out = render(s, 1000);
  for (size_t i = 0; i < ref.size(); i++) ASSERT_EQ(out[i], ref[i] * 16 / 64) << i;
}

// With the music at volume 0, the first `rendered` frames hold only the effect,
// `wave_frames` of them at `value`; at full volume the music is heard after it.
void expect_effect_then_music(hssSpeaker& s, hssMusic& m, hssSound& e, int rendered,
                              int wave_frames, int value) {
  s.volumeMusics(0);
  s.playMusic(&m, 0);
  s.playSound(&e, 1);
  EXPECT_TRUE(frames_equal(render(s, rendered), 0, wave_frames, value));
  s.volumeMusics(64);
  EXPECT_GT(energy(render(s, 2000)), 0);
}

// The caller frees its bytes right after the call (load_copy also scribbles over
// them first): what plays must be the library's own copy.
TEST(HssLoad, MemoryIsCopiedSoTheCallerMayFreeIt) {
  hssSpeaker s;
  hssMusic m;
  hssSound e;
  ASSERT_EQ(load_copy(m, make_module()), 0);
  ASSERT_EQ(load_copy(e, constant_wave(5000, 100)), 0);
  expect_effect_then_music(s, m, e, 100, 100, 5000);
}

// Patterns named only by an order slot past the song's end still lie in the file,
// before the sample: the exact-sized heap copy catches a size counted too large,
// and silence one counted too small.
TEST(HssLoad, ModuleSizeCountsEveryOrderSlot) {
  hssSpeaker s;
  hssMusic m;
  ASSERT_EQ(load_copy(m, make_module(100, 3)), 0);
  s.playMusic(&m, 0);
  EXPECT_GT(energy(render(s, 4000)), 4000 * 100);
}

struct Refusal {
  const char* what;
  Bytes bytes;
  bool as_module;
};

TEST(HssLoad, UnreadableDataIsRefusedOnceAndPlaysNothing) {
  Bytes broken_riff = constant_wave(1000, 100);
  memcpy(&broken_riff[8], "WAVX", 4);
  Bytes not_module = make_module();
  memcpy(&not_module[1080], "ABCD", 4);
  for (const Refusal& r : {Refusal{"zero bytes as module", Bytes(3000, 0), true},
                           Refusal{"a wave as module", constant_wave(1000, 2000), true},
                           Refusal{"unknown signature", not_module, true},
                           Refusal{"a module as wave", make_module(), false},
                           Refusal{"RIFF that is not WAVE", broken_riff, false}}) {
    SCOPED_TRACE(r.what);
    hssSpeaker s;
    hssMusic m;
    hssSound e;
    testing::internal::CaptureStderr();
    int result = r.as_module ? load_copy(m, r.bytes) : load_copy(e, r.bytes);
    s.playMusic(&m, 0);
    s.playSound(&e, 1);
    s.playSound(&e, 1);
    auto out = render(s, 2000);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(m.loaded());
    EXPECT_EQ(e.frames(), 0);
    EXPECT_TRUE(frames_equal(out, 0, 2000, 0));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("Couldn't load ", 0), 0u) << err;
  }
}

TEST(HssLoad, FilesByUtf16PathIncludingNonAsciiNames) {
  TempDir temp("hss_test");
  const std::string& dir = temp.dir();
  write_file(dir + "m\xc3\xbczik.mod", make_module());
  write_file(dir + "klang\xe2\x82\xac.wav", constant_stream_wave(7000, 50));
  std::u16string mod_path = utf16(dir) + u"m\u00fczik.mod", wav_path = utf16(dir) + u"klang\u20ac.wav";
  hssSpeaker s;
  hssMusic m;
  hssSound e;
  ASSERT_EQ(m.load(u16(mod_path)), 0);
  ASSERT_EQ(e.load(u16(wav_path)), 0);
  expect_effect_then_music(s, m, e, 60, 50, 7000);
}

TEST(HssLoad, MissingFilesAreReportedWithTheirPath) {
  TempDir temp("hss_test");
  const std::string& dir = temp.dir();
  std::u16string mod_path = utf16(dir + "none.mod"), wav_path = utf16(dir + "none.wav");
  hssMusic m;
  hssSound e;
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.load(u16(mod_path)), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Couldn't load " + dir + "none.mod\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(e.load(u16(wav_path)), -1);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Couldn't load " + dir + "none.wav", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// A new module in the same object replaces the old one only at the next start.
TEST(HssLoad, ReloadingWhilePlayingKeepsTheOldModuleUntilPlayedAgain) {
  hssSpeaker s, ref_speaker;
  hssMusic m, ref_music;
  ASSERT_EQ(load_copy(m, make_module(100)), 0);
  ASSERT_EQ(load_copy(ref_music, make_module(100)), 0);
  s.playMusic(&m, 0);
  ref_speaker.playMusic(&ref_music, 0);
  ASSERT_EQ(load_copy(m, make_module(20)), 0);
  EXPECT_EQ(render(s, 2000), render(ref_speaker, 2000));
  s.playMusic(&m, 0);
  EXPECT_LT(energy(render(s, 2000)), energy(render(ref_speaker, 2000)) / 2);
}

struct WaveCase {
  int rate, channels, bits, frames;
  int left, right;          // raw sample values in the file
  int expected_left, expected_right, expected_frames;
};

// Every wave comes out as 16-bit stereo at 22050 Hz with its length (so its
// pitch) kept, whatever its rate: also the rates SDL's converter gets wrong.
TEST(HssLoad, WavesAreConvertedToTheOutputFormat) {
  for (WaveCase c : {WaveCase{22050, 1, 16, 500, 1234, 0, 1234, 1234, 500},
                     WaveCase{22050, 2, 16, 500, 1000, -2000, 1000, -2000, 500},
                     WaveCase{44100, 2, 16, 2000, -300, 700, -300, 700, 1000},
                     WaveCase{11025, 1, 16, 1000, 5000, 0, 5000, 5000, 2000},
                     WaveCase{8000, 1, 16, 800, -6000, 0, -6000, -6000, 2205},
                     WaveCase{48000, 2, 16, 4800, 200, 400, 200, 400, 2205},
                     WaveCase{22050, 1, 8, 300, 0xC0, 0, 16384, 16384, 300},
                     WaveCase{16000, 1, 8, 1600, 0x40, 0, -16384, -16384, 2205}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz " + std::to_string(c.channels) + " ch " +
                 std::to_string(c.bits) + " bit");
    Bytes w = make_wave(c.rate, c.channels, c.bits, c.frames,
                        [&](int, int ch) { return ch == 0 ? c.left : c.right; });
    hssSpeaker s;
    hssSound e;
    ASSERT_EQ(load_copy(e, w), 0);
    EXPECT_EQ(e.frames(), c.expected_frames);
    s.playSound(&e, 1);
    auto out = render(s, c.expected_frames + 100);
    for (int f = 0; f < c.expected_frames; f++) {
      ASSERT_EQ(out[2 * f], c.expected_left) << f;
      ASSERT_EQ(out[2 * f + 1], c.expected_right) << f;
    }
    EXPECT_TRUE(frames_equal(out, c.expected_frames, c.expected_frames + 100, 0));
  }
}

// A ramp resampled from 11025 Hz: every other output frame lies halfway between
// two input frames.
TEST(HssLoad, ResamplingInterpolatesLinearly) {
  Bytes w = make_wave(11025, 1, 16, 100, [](int f, int) { return f * 100; });
  hssSpeaker s;
  hssSound e;
  ASSERT_EQ(load_copy(e, w), 0);
  s.playSound(&e, 1);
  auto out = render(s, 200);
  for (int j = 0; j < 198; j++) ASSERT_EQ(out[2 * j], j * 50) << j;
}

// --- Malformed waves ----------------------------------------------------------

// A RIFF WAVE of the given chunks, each (tag, body).
Bytes riff(const std::vector<std::pair<std::string, Bytes>>& chunks) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) {
    body.insert(body.end(), c.first.begin(), c.first.end());
    uint32_t n = (uint32_t)c.second.size();
    for (int i = 0; i < 4; i++) body.push_back((unsigned char)(n >> (8 * i)));
    body.insert(body.end(), c.second.begin(), c.second.end());
  }
  Bytes w = {'R', 'I', 'F', 'F'};
  for (int i = 0; i < 4; i++) w.push_back((unsigned char)(body.size() >> (8 * i)));
  w.insert(w.end(), body.begin(), body.end());
  return w;
}

void put_le(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; i++) b.push_back((unsigned char)(v >> (8 * i)));
}

struct Fmt {
  unsigned encoding = 1, channels = 1;
  uint32_t rate = 22050;
  unsigned block = 2, bits = 16;
  unsigned per_block = 0, coefficients = 7;  // ADPCM only
};

Bytes fmt_chunk(const Fmt& f) {
  Bytes b;
  put_le(b, f.encoding, 2), put_le(b, f.channels, 2), put_le(b, f.rate, 4);
  put_le(b, f.rate * f.block, 4), put_le(b, f.block, 2), put_le(b, f.bits, 2);
  if (f.encoding == 2) {
    put_le(b, 32, 2), put_le(b, f.per_block, 2), put_le(b, f.coefficients, 2);
    static const int16_t coef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64},
                                       {240, 0}, {460, -208}, {392, -232}};
    for (int i = 0; i < 7; i++) put_le(b, (uint16_t)coef[i][0], 2), put_le(b, (uint16_t)coef[i][1], 2);
  } else if (f.encoding == 0x11) {
    put_le(b, 2, 2), put_le(b, f.per_block, 2);
  }
  return b;
}

// MS ADPCM, mono: blocks of 256 bytes (7-byte header, 249 bytes of nibbles), so
// 500 samples a block; every nibble 0 from an initial 0 is silence.
Fmt ms_adpcm() {
  Fmt f;
  f.encoding = 2, f.block = 256, f.bits = 4, f.per_block = 500;
  return f;
}
// IMA ADPCM, stereo: blocks of 512 bytes (4-byte header per channel, then 4-byte
// groups by turns), so 505 samples a block.
Fmt ima_adpcm() {
  Fmt f;
  f.encoding = 0x11, f.channels = 2, f.block = 512, f.bits = 4, f.per_block = 505;
  return f;
}

Bytes adpcm_blocks(const Fmt& f, int blocks) {
  Bytes data(size_t(f.block) * blocks, 0);
  for (int b = 0; b < blocks; b++)
    for (unsigned c = 0; c < f.channels; c++)
      if (f.encoding == 2) data[b * f.block + f.channels + 2 * c] = 16;  // delta 16
  return data;
}

Bytes wave_of(const Fmt& f, const Bytes& data) { return riff({{"fmt ", fmt_chunk(f)}, {"data", data}}); }

TEST(HssLoad, AdpcmWavesSdlDecodesAreTaken) {
  struct Case { const char* what; Fmt fmt; int frames; } cases[] = {
      {"MS ADPCM mono", ms_adpcm(), 3 * 500},
      {"IMA ADPCM stereo", ima_adpcm(), 3 * 505},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hssSound e;
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_copy(e, wave_of(c.fmt, adpcm_blocks(c.fmt, 3))), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(e.frames(), c.frames);
  }
}

// The rate bounds are inclusive, and the wave keeps its length in time.
TEST(HssLoad, RatesFrom1000To192000HzAreTaken) {
  for (int rate : {1000, 192000}) {
    hssSound e;
    ASSERT_EQ(load_copy(e, constant_wave(100, rate / 10, rate)), 0) << rate;
    EXPECT_EQ(e.frames(), RATE / 10) << rate;
  }
}

struct BadWave {
  const char* what;
  Bytes bytes;
  const char* reason;
};

std::vector<BadWave> bad_waves() {
  auto pcm = [](auto change) {
    Fmt f;
    change(f);
    return wave_of(f, Bytes(400, 0));
  };
  auto adpcm = [](Fmt f, auto change) {
    Bytes data = adpcm_blocks(f, 2);
    change(f);
    return wave_of(f, data);
  };
  Bytes ms_bad_predictor = wave_of(ms_adpcm(), adpcm_blocks(ms_adpcm(), 2));
  ms_bad_predictor[ms_bad_predictor.size() - 256] = 7;  // the second block's coefficient set
  Bytes ima_bad_step = wave_of(ima_adpcm(), adpcm_blocks(ima_adpcm(), 2));
  ima_bad_step[ima_bad_step.size() - 512 + 4 + 2] = 89;  // the right channel's step
  Bytes data_past_end = pcm([](Fmt&) {});
  data_past_end[40] = 0xFF;  // the data chunk's length says 0x1FF bytes more
  Bytes short_fmt = riff({{"fmt ", Bytes(14, 1)}, {"data", Bytes(4, 0)}});
  Bytes ms_fmt = fmt_chunk(ms_adpcm());
  ms_fmt.resize(40);
  Bytes ms_short_fmt = riff({{"fmt ", ms_fmt}, {"data", adpcm_blocks(ms_adpcm(), 1)}});
  const char* channels = "channels not 1 or 2";
  const char* rate = "rate outside 1000 to 192000 Hz";
  const char* layout = "block align does not match the ADPCM block layout";
  return {
      {"0 channels", pcm([](Fmt& f) { f.channels = 0; }), channels},
      {"3 channels", pcm([](Fmt& f) { f.channels = 3, f.block = 6; }), channels},
      {"256 channels", pcm([](Fmt& f) { f.channels = 256; }), channels},
      {"512 channels", pcm([](Fmt& f) { f.channels = 512; }), channels},
      {"0 Hz", pcm([](Fmt& f) { f.rate = 0; }), rate},
      {"1 Hz", pcm([](Fmt& f) { f.rate = 1; }), rate},
      {"2 Hz", pcm([](Fmt& f) { f.rate = 2; }), rate},
      {"999 Hz", pcm([](Fmt& f) { f.rate = 999; }), rate},
      {"192001 Hz", pcm([](Fmt& f) { f.rate = 192001; }), rate},
      {"4294967295 Hz", pcm([](Fmt& f) { f.rate = 0xFFFFFFFF; }), rate},
      {"PCM of 12 bits", pcm([](Fmt& f) { f.bits = 12; }), "PCM bits per sample not 8 or 16"},
      {"PCM of 0 bits", pcm([](Fmt& f) { f.bits = 0; }), "PCM bits per sample not 8 or 16"},
      {"PCM block align 0", pcm([](Fmt& f) { f.block = 0; }),
       "block align does not match channels and bits"},
      {"PCM block align 3", pcm([](Fmt& f) { f.block = 3; }),
       "block align does not match channels and bits"},
      {"float samples", pcm([](Fmt& f) { f.encoding = 3, f.bits = 32, f.block = 4; }),
       "not PCM, MS ADPCM or IMA ADPCM"},
      {"extensible format", pcm([](Fmt& f) { f.encoding = 0xFFFE; }), "not PCM, MS ADPCM or IMA ADPCM"},
      {"MS ADPCM block align 0", adpcm(ms_adpcm(), [](Fmt& f) { f.block = 0; }), layout},
      {"MS ADPCM block align below its header", adpcm(ms_adpcm(), [](Fmt& f) { f.block = 6; }), layout},
      {"IMA ADPCM block align 0", adpcm(ima_adpcm(), [](Fmt& f) { f.block = 0; }), layout},
      {"IMA ADPCM block align off the groups", adpcm(ima_adpcm(), [](Fmt& f) { f.block = 514; }),
       layout},
      {"MS ADPCM samples per block too many", adpcm(ms_adpcm(), [](Fmt& f) { f.per_block = 501; }),
       "samples per block do not match the block align"},
      {"IMA ADPCM samples per block 0", adpcm(ima_adpcm(), [](Fmt& f) { f.per_block = 0; }),
       "samples per block do not match the block align"},
      {"MS ADPCM of 8 bits", adpcm(ms_adpcm(), [](Fmt& f) { f.bits = 8; }), "ADPCM bits per sample not 4"},
      {"MS ADPCM with 6 coefficients", adpcm(ms_adpcm(), [](Fmt& f) { f.coefficients = 6; }),
       "MS ADPCM coefficient count not 7"},
      {"MS ADPCM coefficient set 7", ms_bad_predictor, "ADPCM block header out of range"},
      {"IMA ADPCM step 89", ima_bad_step, "ADPCM block header out of range"},
      {"MS ADPCM format chunk without its coefficients", ms_short_fmt, "ADPCM format chunk too short"},
      {"format chunk of 14 bytes", short_fmt, "format chunk too short"},
      {"data chunk past the end", data_past_end, "no data chunk within the file"},
      {"no data chunk", riff({{"fmt ", fmt_chunk(Fmt())}}), "no data chunk within the file"},
      {"format chunk past the end", riff({{"fmt ", Bytes(10, 0)}}), "format chunk too short"},
      {"other chunk before the format", riff({{"JUNK", Bytes(4, 0)}, {"fmt ", fmt_chunk(Fmt())}}),
       "no format chunk where one must be"},
  };
}

// Each class of header that crashed SDL (channels 0 or wrapped to 8 bits, block
// align 0, rates of 1 or 2 Hz) or that it reads out of bounds, or refuses and so
// leaks: refused before SDL sees it, with the reason, by memory and by file. The
// sanitizer build so also shows that nothing leaks.
TEST(HssLoad, WaveHeadersSdlCannotTakeAreRefusedWithTheReason) {
  TempDir temp("hss_test");
  for (const BadWave& w : bad_waves()) {
    SCOPED_TRACE(w.what);
    hssSound e;
    ASSERT_EQ(load_copy(e, constant_wave(100, 100)), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_copy(e, w.bytes), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Couldn't load wave from memory: ") + w.reason + "\n");
    EXPECT_EQ(e.frames(), 0);
    EXPECT_EQ(hss_data_problem(w.bytes.data(), w.bytes.size()), std::string(w.reason));

    write_file(temp.path("bad.wav"), w.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(e.load(u16(utf16(temp.path("bad.wav")))), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Couldn't load " + temp.path("bad.wav") + ": " + w.reason + "\n");
  }
}

TEST(HssLoad, TheCrashingFixturesAreRefused) {
  struct Case { const char* file; const char* reason; } cases[] = {
      {"wav-channels-0.wav", "channels not 1 or 2"},
      {"wav-msadpcm-blockalign-0.wav", "block align does not match the ADPCM block layout"},
      {"wav-rate1-120KB.wav", "rate outside 1000 to 192000 Hz"},
  };
  for (const Case& c : cases) {
    std::string path = std::string(QUINDLE_SOURCE_DIR "/tests/fixtures/hardening/") + c.file;
    hssSound e;
    testing::internal::CaptureStderr();
    EXPECT_EQ(e.load(u16(utf16(path))), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't load " + path + ": " + c.reason + "\n");
  }
}

// Loose files are read only when regular: a named pipe would block for ever.
TEST(HssLoad, LooseFilesThatAreNoRegularFilesAreRefused) {
  TempDir temp("hss_test");
  ASSERT_EQ(mkfifo(temp.path("pipe.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(temp.path("pipe.mod").c_str(), 0600), 0);
  hssSound e;
  hssMusic m;
  testing::internal::CaptureStderr();
  EXPECT_EQ(e.load(u16(utf16(temp.path("pipe.wav")))), -1);
  EXPECT_EQ(m.load(u16(utf16(temp.path("pipe.mod")))), -1);
  EXPECT_EQ(m.load(u16(utf16(temp.dir()))), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Couldn't load " + temp.path("pipe.wav") + ": not a regular file\n" +
                "Couldn't load " + temp.path("pipe.mod") + "\n" + "Couldn't load " + temp.dir() + "\n");
}

// No device at all: one line on stderr, and the library goes on working.
TEST(HssDevice, NoAudioDeviceIsNotFatal) {
  setenv("SDL_AUDIODRIVER", "none-such", 1);
  hssSpeaker s;
  hssMusic m;
  hssSound e;
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.open(22050, 16, true, 1, 16), -1);
  ASSERT_EQ(load_copy(m, make_module()), 0);
  ASSERT_EQ(load_copy(e, constant_wave(100, 100)), 0);
  m.loop(true);
  s.volumeSounds(32);
  s.volumeMusics(32);
  EXPECT_EQ(s.playMusic(&m, 268435456), 0);
  EXPECT_GE(s.playSound(&e, 1), 0);
  s.stopMusics();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s.is_open());
  EXPECT_EQ(err.rfind("Couldn't open audio: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  SDL_Quit();
}

// On SDL's dummy driver the device opens and its thread mixes on its own.
TEST(HssDevice, DummyDeviceOpensAndPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    hssSpeaker s;
    hssMusic m;
    hssSound e;
    ASSERT_EQ(load_copy(m, make_module()), 0);
    ASSERT_EQ(load_copy(e, constant_wave(100, 100)), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.open(22050, 16, true, 1, 16), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(s.is_open());
    m.loop(false);
    s.playMusic(&m, 268435456);
    s.playSound(&e, 2);
    // The 1.28 s song ends only if the device thread pulls it through render;
    // the bound only keeps a stalled thread from hanging the test.
    for (int i = 0; i < 30000 && s.music_playing(); i++) SDL_Delay(10);
    EXPECT_FALSE(s.music_playing());
  }
  SDL_Quit();
}

}  // namespace

// While nothing would be heard nothing is mixed: a module at volume 0 waits
// where it is and goes on from there; an effect started at volume 0 is over
// when the volume comes back.
TEST(HssRender, SilenceMixesNothing) {
  Bytes mod = make_module();
  hssSpeaker s, ref_speaker;
  hssMusic m, ref_music;
  hssSound e;
  ASSERT_EQ(load_copy(m, mod), 0);
  ASSERT_EQ(load_copy(ref_music, mod), 0);
  ASSERT_EQ(load_copy(e, constant_wave(20000, 30000)), 0);
  m.loop(true);
  ref_music.loop(true);
  s.volumeMusics(0);
  s.volumeSounds(0);
  s.playMusic(&m, 0);
  s.playSound(&e, 1);
  EXPECT_TRUE(frames_equal(render(s, 3000), 0, 3000, 0));
  EXPECT_TRUE(s.music_playing());
  s.volumeMusics(64);
  s.volumeSounds(64);
  ref_speaker.playMusic(&ref_music, 0);
  EXPECT_EQ(render(s, 3000), render(ref_speaker, 3000)) << "the module went on while silent, or the effect sounded";
}
