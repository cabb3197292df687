// SPDX-License-Identifier: GPL-3.0-or-later
// The generated music modules and sound effects: the ProTracker fields read
// byte by byte, the songs timed row by row and played through libxmp, and
// the waves' headers and envelopes.
#include "tools/mediagen/audio.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Generates the music and effects once into a temporary folder, then checks the files found there.
// The AudioMedia environment fills this path before the first test and removes the files after the
// last, so tests must not read it earlier. Modules are decoded by load_mod into a Mod, whose cells
// song_seconds walks to time the song; the same files are rendered by libxmp, and the two timings
// must agree. Waves are checked straight from their bytes.
std::string media_dir;

std::vector<uint8_t> read_all(const std::string& path) {
  std::vector<uint8_t> d;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened comes back empty, so the callers' size checks catch it.
  if (!f) return d;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
  std::fclose(f);
  return d;
}

const char* kMusic[] = {"intro.mod", "qd_gra.mod"};
const char* kEffects[] = {"qd_1.wav", "qd_2.wav", "level.wav", "level_n.wav", "maybe.wav", "qd_end.wav"};

class AudioMedia : public ::testing::Environment {
 public:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/quindle_audio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    media_dir = tmpl;
    // Without and with the closing slash: both must land in the folder.
    ASSERT_TRUE(write_music(media_dir.c_str()));
    ASSERT_TRUE(write_effects((media_dir + "/").c_str()));
  }
  void TearDown() override {
    for (const char* n : kMusic) std::remove((media_dir + "/" + n).c_str());
    for (const char* n : kEffects) std::remove((media_dir + "/" + n).c_str());
    // rmdir removes only an empty folder, so a newly generated file must also be added to the
    // lists above.
    rmdir(media_dir.c_str());
  }
};
::testing::Environment* const audio_env = ::testing::AddGlobalTestEnvironment(new AudioMedia);

TEST(AudioWriters, FailWhenTheFolderIsMissing) {
  // The paths with and without a closing slash must both report failure through the return value.
  EXPECT_FALSE(write_music("/nonexistent/quindle/folder"));
  EXPECT_FALSE(write_effects("/nonexistent/quindle/folder/"));
}

// --- Modules ----------------------------------------------------------------

const int kTable[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Module words are big-endian: the bytes 03 58 give 856.
int word(const std::vector<uint8_t>& d, size_t at) { return d[at] << 8 | d[at + 1]; }

struct SampleHeader {
  int length, finetune, volume, loop_start, loop_len;  // lengths in words
  size_t data_at;                                       // offset of its data
};

struct Cell {
  int period, sample, fx, param;
};

struct Mod {
  std::vector<uint8_t> bytes;
  SampleHeader samples[31];
  int song_length = 0, restart = 0, patterns = 0;
  int order[128];
  Cell cell(int pattern, int row, int ch) const {
    // The patterns follow the 1084-byte header, each 64 rows of 4 channels of 4 bytes. Pattern 1,
    // row 2, channel 3 is at 1084 + 1024 + 32 + 12 = 2152.
    size_t at = 1084 + (size_t)pattern * 1024 + row * 16 + ch * 4;
    const uint8_t* b = &bytes[at];
    // The sample number is split over the high halves of bytes 0 and 2. Bytes 13 58 2C 20 give
    // period 0x358 = 856, sample 0x12 = 18, effect 0xC and parameter 32.
    return {(b[0] & 0x0F) << 8 | b[1], (b[0] & 0xF0) | b[2] >> 4, b[2] & 0x0F, b[3]};
  }
};

Mod load_mod(const std::string& name) {
  Mod m;
  m.bytes = read_all(media_dir + "/" + name);
  // A file shorter than the header returns with samples and order unset, so check the size of
  // bytes before reading them.
  if (m.bytes.size() < 1084) return m;
  m.song_length = m.bytes[950];
  m.restart = m.bytes[951];
  for (int i = 0; i < 128; i++) {
    m.order[i] = m.bytes[952 + i];
    m.patterns = std::max(m.patterns, m.order[i] + 1);  // all slots count
  }
  // Sample data starts after the last pattern and lies back to back, so each data_at is the sum of
  // all lengths before it.
  size_t data = 1084 + (size_t)m.patterns * 1024;
  for (int i = 0; i < 31; i++) {
    // The headers are 30 bytes each after a 20-byte title, and the first 22 bytes of each are the
    // name: the second starts at 50 and has its length at 72.
    size_t h = 20 + 30 * i;
    SampleHeader& s = m.samples[i];
    s.length = word(m.bytes, h + 22);
    s.finetune = m.bytes[h + 24];
    s.volume = m.bytes[h + 25];
    s.loop_start = word(m.bytes, h + 26);
    s.loop_len = word(m.bytes, h + 28);
    s.data_at = data;
    data += (size_t)s.length * 2;
  }
  return m;
}

// Plays the order list as a tracker does (speed, tempo, pattern breaks and
// position jumps) and returns the seconds until a row comes round again.
double song_seconds(const Mod& m, int* rows_played) {
  // ProTracker's defaults, in force until the song sets its own.
  int speed = 6, tempo = 125;
  double seconds = 0;
  std::set<std::pair<int, int>> seen;
  int pos = 0, row = 0;
  *rows_played = 0;
  // Ends at the end of the order list or at a place already played, so a song that jumps back
  // cannot loop here forever.
  while (pos < m.song_length && !seen.count({pos, row})) {
    seen.insert({pos, row});
    int next_pos = pos, next_row = row + 1;
    for (int ch = 0; ch < 4; ch++) {
      Cell c = m.cell(m.order[pos], row, ch);
      // One effect sets both values: parameters below 32 are the speed in ticks a row, the others
      // the tempo.
      if (c.fx == 0xF && c.param > 0) (c.param < 32 ? speed : tempo) = c.param;
      // The row to break to is written as two decimal digits, so parameter 0x16 means row 16, not
      // 22.
      if (c.fx == 0xD) next_pos = pos + 1, next_row = (c.param >> 4) * 10 + (c.param & 15);
      // A jump starts at row 0; when several channels redirect the song, the last one checked
      // wins.
      if (c.fx == 0xB) next_pos = c.param, next_row = 0;
    }
    // A tick lasts 2.5 / tempo seconds. At speed 6 and tempo 125 a row takes 0.12 s and a full
    // pattern 7.68 s.
    seconds += speed * 2.5 / tempo;
    ++*rows_played;
    // A break or jump on row 63 has already replaced next_row, so the position is not advanced
    // twice.
    if (next_row >= 64) next_pos = pos + 1, next_row = 0;
    pos = next_pos;
    row = next_row;
  }
  return seconds;
}

class ModuleFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ModuleFile, HeaderAndSizeAddUp) {
  Mod m = load_mod(GetParam());
  ASSERT_GE(m.bytes.size(), 1084u);
  EXPECT_EQ(std::string(m.bytes.begin() + 1080, m.bytes.begin() + 1084), "M.K.");
  EXPECT_GE(m.song_length, 1);
  EXPECT_LE(m.song_length, 128);
  EXPECT_EQ(m.restart, 127);
  for (int i = m.song_length; i < 128; i++) EXPECT_EQ(m.order[i], 0) << "unused slot " << i;
  for (int i = 0; i < m.song_length; i++) EXPECT_LT(m.order[i], m.patterns);
  // Every pattern stored is one the song plays.
  std::set<int> used(m.order, m.order + m.song_length);
  // patterns is the highest number in the order list plus one, so equality means no number is
  // skipped: an order of 0 and 2 would give 2 against 3.
  EXPECT_EQ((int)used.size(), m.patterns);
  size_t expected = 1084 + (size_t)m.patterns * 1024;
  for (const SampleHeader& s : m.samples) expected += (size_t)s.length * 2;
  EXPECT_EQ(m.bytes.size(), expected);
}

TEST_P(ModuleFile, SampleHeadersAndData) {
  Mod m = load_mod(GetParam());
  ASSERT_GE(m.bytes.size(), 1084u);
  int melodic = 0, one_shots = 0;
  for (int i = 0; i < 31; i++) {
    const SampleHeader& s = m.samples[i];
    SCOPED_TRACE("sample " + std::to_string(i + 1));
    EXPECT_LE(s.volume, 64);
    EXPECT_LE(s.finetune, 15);
    EXPECT_GE(s.loop_len, 1);  // 1 means no loop, also on empty slots
    if (s.length == 0) continue;
    // Must stop the test on failure, since the pointer below would otherwise run past the file.
    ASSERT_LE(s.data_at + s.length * 2, m.bytes.size());
    const int8_t* d = (const int8_t*)&m.bytes[s.data_at];
    int n = s.length * 2;
    // A sample without a loop has start 0 and length 1 word, which is just these two bytes; at
    // zero they are silent even if a player repeats them.
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 0);
    if (s.loop_len > 1) {
      melodic++;
      EXPECT_LE(s.loop_start + s.loop_len, s.length);
      // A seamless loop: the step across the join is no bigger than the
      // steps inside the loop, and the loop carries no DC.
      int a = s.loop_start * 2, b = a + s.loop_len * 2;
      int biggest = 0;
      double sum = 0;
      for (int k = a; k < b; k++) {
        sum += d[k];
        // The step into the loop's first byte is left out, as it is not heard when the loop comes
        // round.
        if (k > a) biggest = std::max(biggest, std::abs(d[k] - d[k - 1]));
      }
      EXPECT_LE(std::abs(d[b - 1] - d[a]), biggest);
      EXPECT_LT(std::fabs(sum / (b - a)), 3.0);
    } else {
      one_shots++;
      EXPECT_EQ(s.loop_start, 0);
      // The last two bytes may differ from zero by one step at most, so the sound does not end in
      // a click.
      EXPECT_LE(std::abs(d[n - 1]), 1) << "one-shot must end in silence";
      EXPECT_LE(std::abs(d[n - 2]), 1);
    }
  }
  EXPECT_GE(melodic, 3) << "lead, harmony and bass instruments";
  EXPECT_GE(one_shots, 3) << "percussion";
}

TEST_P(ModuleFile, PatternCellsAreValid) {
  Mod m = load_mod(GetParam());
  ASSERT_GE(m.bytes.size(), 1084u);
  std::set<int> periods(kTable, kTable + 36);
  int notes[4] = {0, 0, 0, 0};
  std::set<int> samples_played;
  for (int p = 0; p < m.patterns; p++)
    for (int r = 0; r < 64; r++)
      for (int ch = 0; ch < 4; ch++) {
        Cell c = m.cell(p, r, ch);
        SCOPED_TRACE("pattern " + std::to_string(p) + " row " + std::to_string(r) + " channel " +
                     std::to_string(ch));
        // Period 0 means the cell starts no note, and sample 0 below that it names none.
        if (c.period) {
          EXPECT_TRUE(periods.count(c.period)) << c.period;
          notes[ch]++;
        }
        EXPECT_LE(c.sample, 31);
        if (c.sample) {
          EXPECT_GT(m.samples[c.sample - 1].length, 0);
          samples_played.insert(c.sample);
        }
        if (c.fx == 0xC) {
          EXPECT_LE(c.param, 64);
        }
        if (c.fx == 0xF) {
          EXPECT_GT(c.param, 0);
        }
      }
  // Notes are counted once for each stored pattern, however often the song plays it.
  for (int ch = 0; ch < 4; ch++) EXPECT_GE(notes[ch], 16) << "channel " << ch;
  EXPECT_GE(samples_played.size(), 6u);
}

TEST_P(ModuleFile, PlaysThirtySecondsBeforeRepeating) {
  Mod m = load_mod(GetParam());
  ASSERT_GE(m.bytes.size(), 1084u);
  int rows = 0;
  double seconds = song_seconds(m, &rows);
  EXPECT_GE(seconds, 30.0) << rows << " rows";
  // The first row sets the tempo, so every pass of the loop runs alike.
  bool tempo_set = false;
  for (int ch = 0; ch < 4; ch++) {
    Cell c = m.cell(m.order[0], 0, ch);
    // Only parameters from 32 up set the tempo; a speed alone does not count.
    tempo_set |= c.fx == 0xF && c.param >= 32;
  }
  EXPECT_TRUE(tempo_set);
}

// Renders with libxmp up to the loop and a few seconds beyond it.
TEST_P(ModuleFile, LibxmpPlaysItAudiblyAndLoopsWithoutAGap) {
  std::string path = media_dir + "/" + GetParam();
  xmp_context ctx = xmp_create_context();
  ASSERT_EQ(xmp_load_module(ctx, const_cast<char*>(path.c_str())), 0);
  ASSERT_EQ(xmp_start_player(ctx, 22050, XMP_FORMAT_MONO), 0);
  Mod m = load_mod(GetParam());
  int rows = 0;
  // Our own timing of the rows, held against libxmp's below.
  double ours = song_seconds(m, &rows);
  std::vector<double> second_rms;  // per second of output
  double sum = 0, window = 0, loop_at = -1;
  long frames = 0, in_window = 0;
  int total_ms = 0;
  xmp_frame_info fi;
  while (xmp_play_frame(ctx) == 0) {
    xmp_get_frame_info(ctx, &fi);
    total_ms = fi.total_time;
    // Taken before this buffer is counted, so it marks the start of the first one reported after
    // the loop.
    if (fi.loop_count > 0 && loop_at < 0) loop_at = frames / 22050.0;
    // Four more seconds are rendered, so the loudness windows cover the join.
    if (loop_at >= 0 && frames / 22050.0 > loop_at + 4) break;
    const int16_t* b = (const int16_t*)fi.buffer;
    // The output is 16-bit mono, so two bytes are one sample and `frames` counts samples.
    for (int i = 0; i < fi.buffer_size / 2; i++) {
      double v = b[i] / 32768.0;
      sum += v * v;
      window += v * v;
      // Windows hold exactly one second; an unfinished one at the end is dropped.
      if (++in_window == 22050) {
        second_rms.push_back(std::sqrt(window / in_window));
        window = 0;
        in_window = 0;
      }
      frames++;
    }
    // Gives up after 400 seconds. A song that never loops leaves loop_at at -1 and fails the check
    // below.
    if (frames > 22050L * 400) break;
  }
  // Everything is released before the checks, because a failed ASSERT returns from the test at
  // once.
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  EXPECT_GE(total_ms, 30000);
  ASSERT_GT(loop_at, 0) << "the song never came round";
  EXPECT_GE(loop_at, 30.0);
  EXPECT_NEAR(loop_at, ours, 0.5);
  EXPECT_NEAR(total_ms / 1000.0, ours, 0.5);
  EXPECT_GT(std::sqrt(sum / std::max(1L, frames)), 0.05);
  // No second is near silence, the ones across the loop included.
  for (size_t i = 0; i < second_rms.size(); i++) EXPECT_GT(second_rms[i], 0.02) << "second " << i;
}

INSTANTIATE_TEST_SUITE_P(Music, ModuleFile, ::testing::ValuesIn(kMusic));

// --- Waves ------------------------------------------------------------------

struct EffectCase {
  const char* name;
  // The accepted length of the sound, both ends included.
  double min_seconds, max_seconds;
};

const EffectCase kEffectCases[] = {
    {"qd_1.wav", 0.02, 0.15},    // interface click: a tick
    {"qd_2.wav", 0.05, 0.3},     // heard at every step: short
    {"level.wav", 0.4, 2.0},     // the level card appears
    {"level_n.wav", 0.2, 1.2},   // the card gives way to the board
    {"maybe.wav", 0.3, 1.5},     // stuck
    {"qd_end.wav", 1.5, 5.0},    // the fanfare at the end of the game
};

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  // The top byte is widened first: from 128 up, shifting it by 24 would not fit an int.
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | (uint32_t)d[at + 3] << 24;
}
int le16(const std::vector<uint8_t>& d, size_t at) { return d[at] | d[at + 1] << 8; }

class EffectFile : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectFile, HeaderEnvelopeAndLevel) {
  const EffectCase& e = GetParam();
  std::vector<uint8_t> d = read_all(media_dir + "/" + e.name);
  ASSERT_GE(d.size(), 44u);
  EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF");
  // The RIFF size leaves out the tag and the size field themselves, 8 bytes.
  EXPECT_EQ(le32(d, 4), d.size() - 8);
  EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(d, 16), 16u);
  EXPECT_EQ(le16(d, 20), 1);  // PCM
  EXPECT_EQ(le16(d, 22), 1);  // mono
  uint32_t rate = le32(d, 24);
  EXPECT_TRUE(rate == 11025 || rate == 22050 || rate == 44100) << rate;
  // Mono 16-bit samples take 2 bytes each, so 22050 Hz makes 44100 bytes a second.
  EXPECT_EQ(le32(d, 28), rate * 2);
  EXPECT_EQ(le16(d, 32), 2);
  EXPECT_EQ(le16(d, 34), 16);
  EXPECT_EQ(std::string(d.begin() + 36, d.begin() + 40), "data");
  uint32_t bytes = le32(d, 40);
  // The samples must fill everything after the 44-byte header, so no other chunk may follow.
  ASSERT_EQ(bytes, d.size() - 44);
  std::vector<double> s;
  // le16 returns 0 to 65535; the cast brings the sign back, so 65535 becomes -1.
  for (size_t i = 44; i + 1 < d.size(); i += 2) s.push_back((int16_t)le16(d, i) / 32768.0);
  // Also keeps the loop over the first and last millisecond in range, which needs up to 44 samples
  // at 44100 Hz.
  ASSERT_GT(s.size(), 100u);
  double seconds = (double)s.size() / rate;
  EXPECT_GE(seconds, e.min_seconds);
  EXPECT_LE(seconds, e.max_seconds);
  double peak = 0, sum = 0, sq = 0;
  for (double v : s) peak = std::max(peak, std::fabs(v)), sum += v, sq += v * v;
  EXPECT_LT(peak, 0.9) << "headroom below clipping";
  EXPECT_GT(peak, 0.1);
  EXPECT_GT(std::sqrt(sq / s.size()), 0.02) << "audible";
  // The mean of the samples, which stays near 0 when the wave swings evenly around silence.
  EXPECT_LT(std::fabs(sum / s.size()), 0.005) << "no DC offset";
  // Starts and stops at silence, without a step in the first or last 1 ms.
  EXPECT_LT(std::fabs(s.front()), 0.005);
  EXPECT_LT(std::fabs(s.back()), 0.005);
  size_t ms = rate / 1000;
  for (size_t i = 0; i < ms; i++) {
    EXPECT_LT(std::fabs(s[i]), 0.1) << "sample " << i;
    EXPECT_LT(std::fabs(s[s.size() - 1 - i]), 0.1) << "sample " << s.size() - 1 - i;
  }
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectFile, ::testing::ValuesIn(kEffectCases),
                         [](const ::testing::TestParamInfo<EffectCase>& i) {
                           std::string n = i.param.name;
                           // GoogleTest names take only letters, digits and underscores, so the
                           // ending goes: "qd_1.wav" becomes "qd_1".
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
