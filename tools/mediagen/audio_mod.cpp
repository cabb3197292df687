// SPDX-License-Identifier: GPL-3.0-or-later
// The ProTracker "M.K." writer and the note notation the tunes are written in.
#include "tools/mediagen/audio_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

// One octave a row. Periods shrink as pitch rises and halve with each octave: C-1 is 856, C-2 428,
// C-3 214.
const int kPeriods[kNoteCount] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Fields have a fixed width: short text is padded with zero bytes and long text is cut, so later
// offsets stay put.
static void put_text(std::vector<uint8_t>& out, const std::string& s, size_t width) {
  for (size_t i = 0; i < width; i++) out.push_back(i < s.size() ? (uint8_t)s[i] : 0);
}

// High byte first, as the format wants: 856 (0x358) goes out as 03 58.
static void put_word(std::vector<uint8_t>& out, int v) {
  out.push_back((uint8_t)((v >> 8) & 0xFF));
  out.push_back((uint8_t)(v & 0xFF));
}

// Lengths and loop points are stored in two-byte words, hence the halving: 1000 bytes are written
// as 500. An odd size would lose its last byte here, which is why make_sample pads.
static void put_sample_header(std::vector<uint8_t>& out, const ModSample* s) {
  if (!s) {
    put_text(out, "", 22);
    put_word(out, 0);
    out.push_back(0);
    out.push_back(0);
    put_word(out, 0);
    put_word(out, 1);  // trackers write 1 for "no loop" even on empty slots
    return;
  }
  put_text(out, s->name, 22);
  put_word(out, (int)s->data.size() / 2);
  out.push_back(0);  // finetune
  out.push_back((uint8_t)std::min(64, std::max(0, s->volume)));
  if (s->loop_len > 0) {
    put_word(out, s->loop_start / 2);
    put_word(out, s->loop_len / 2);
  } else {
    put_word(out, 0);
    put_word(out, 1);
  }
}

std::vector<uint8_t> module_bytes(const Module& m) {
  std::vector<uint8_t> out;
  put_text(out, m.title, 20);
  for (int i = 0; i < 31; i++)
    put_sample_header(out, i < (int)m.samples.size() ? &m.samples[i] : nullptr);
  // The pattern count is read from all 128 slots; unused slots hold 0.
  int count = 0;
  // Patterns are written up to the highest one in the order, so {0, 1, 2, 3, 5, 4} gives 6. Every
  // order entry must be a valid index into m.patterns.
  for (int o : m.order) count = std::max(count, o + 1);
  out.push_back((uint8_t)m.order.size());
  out.push_back(127);
  for (int i = 0; i < 128; i++) out.push_back(i < (int)m.order.size() ? (uint8_t)m.order[i] : 0);
  put_text(out, "M.K.", 4);
  for (int p = 0; p < count; p++) {
    for (int r = 0; r < kRows; r++) {
      for (int c = 0; c < kChannels; c++) {
        const ModCell& cell = m.patterns[p].cell[r][c];
        int period = cell.note >= 0 ? kPeriods[cell.note] : 0;
        // The sample number is split around the period. Sample 18 (0x12) at period 428 (0x1AC)
        // with effect C and param 40 becomes 11 AC 2C 28.
        out.push_back((uint8_t)((cell.sample & 0xF0) | ((period >> 8) & 0x0F)));
        out.push_back((uint8_t)(period & 0xFF));
        out.push_back((uint8_t)(((cell.sample & 0x0F) << 4) | (cell.fx & 0x0F)));
        out.push_back((uint8_t)(cell.param & 0xFF));
      }
    }
  }
  // Sample data follows in header order with no separators; a player finds each sample by adding
  // up the header lengths.
  for (const ModSample& s : m.samples)
    for (int8_t v : s.data) out.push_back((uint8_t)v);
  return out;
}

bool save_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that it runs even after a short write. Its result counts too, because
  // buffered bytes may only fail to reach the disk at this point.
  return std::fclose(f) == 0 && ok;
}

std::string path_in_folder(const char* dir, const char* name) {
  // A null or empty dir gives the bare name, with no leading slash.
  std::string p = dir ? dir : "";
  if (!p.empty() && p.back() != '/') p += '/';
  return p + name;
}

ModSample make_sample(const char* name, const Wave& w, int volume) {
  ModSample s;
  s.name = name;
  s.volume = volume;
  float peak = 0;
  for (float v : w.s) peak = std::max(peak, std::fabs(v));
  // Each wave is scaled to a peak of 126, so its own level is lost and only volume sets the
  // loudness. A silent wave gets gain 0 instead of a division by zero.
  float gain = peak > 0 ? 126.0f / peak : 0;
  s.data.assign(2, 0);  // the word an Amiga replays after a one-shot ends
  for (float v : w.s) s.data.push_back((int8_t)std::lround(v * gain));
  if (s.data.size() % 2) s.data.push_back(0);
  if (w.loop_len > 0) {
    // The loop moves by 2 because of the two zero bytes put in front of the data.
    s.loop_start = w.loop_start + 2;
    s.loop_len = w.loop_len;
  }
  return s;
}

// --- Notation ---------------------------------------------------------------

int note_index(const std::string& name) {
  // A letter's position is its semitone and the spaces stand for the sharps: C is 0, E 4, F 5, B
  // 11.
  static const char* letters = "C D EF G A B";
  if (name.size() < 2) return -1;
  const char* at = std::strchr(letters, name[0]);
  if (!at || name[0] == ' ') return -1;
  int semi = (int)(at - letters);
  size_t i = 1;
  if (name[i] == '#') semi++, i++;
  else if (name[i] == 'b') semi--, i++;
  else if (name[i] == '-') i++;
  // Exactly one octave digit must remain, and it must end the name.
  if (i + 1 != name.size() || name[i] < '1' || name[i] > '3') return -1;
  int n = (name[i] - '1') * 12 + semi;
  // An accidental can cross an octave: "B#1" is 12, the same as "C-2". "Cb1" (-1) and "B#3" (36)
  // fall off the ends and are refused.
  return n >= 0 && n < kNoteCount ? n : -1;
}

void put_note(ModCell& cell, int note, int sample, int volume, const Module& m) {
  cell.note = note;
  cell.sample = sample;
  volume = std::min(64, std::max(0, volume));
  // The comparison uses the clamped volume, so a request for 70 matches a sample whose volume is
  // 64.
  if (sample >= 1 && sample <= (int)m.samples.size() && m.samples[sample - 1].volume == volume) {
    cell.fx = 0;
    cell.param = 0;
  } else {
    cell.fx = 0xC;
    cell.param = volume;
  }
}

int write_line(const Module& m, ModPattern& p, int channel, int sample,
               const std::string& line, int volume, int vibrato) {
  std::istringstream in(line);
  std::string tok;
  int row = 0;
  while (in >> tok) {
    int len = 2;
    // A touch of metre: bar starts lean in, off-beat sixteenths hold back.
    int vol = volume + (row % 16 == 0 ? 3 : row % 4 == 0 ? 0 : row % 2 == 0 ? -3 : -5);
    // The volume is cut off before the length because it stands last: "E3:4@40" gives volume 40,
    // then length 4, then the note "E3".
    size_t at = tok.find('@');
    if (at != std::string::npos) {
      vol = std::atoi(tok.c_str() + at + 1);
      tok.resize(at);
    }
    size_t colon = tok.find(':');
    if (colon != std::string::npos) {
      len = std::atoi(tok.c_str() + colon + 1);
      tok.resize(colon);
    }
    // A note is cut at the pattern's end: eight rows from row 60 become four. Once the pattern is
    // full the length is 0 and the line stops.
    if (row + len > kRows) len = kRows - row;
    if (len <= 0) break;
    ModCell& cell = p.cell[row][channel];
    if (tok == "r") {
      cell.fx = 0xA;  // quick fade rather than a hard cut, so no click
      cell.param = 0x0F;
    } else if (tok != "~") {
      int n = note_index(tok);
      // A token that is not a note writes nothing but still takes up its rows, so later notes keep
      // their place.
      if (n >= 0) {
        put_note(cell, n, sample, vol, m);
        // A six-row note at row 8 gets vibrato on rows 11 to 13; its first row keeps the effect
        // slot for put_note's volume.
        if (vibrato && len >= 6)
          for (int r = row + 3; r < row + len; r++) {
            p.cell[r][channel].fx = 4;
            p.cell[r][channel].param = vibrato;
          }
      }
    }
    row += len;
  }
  return row;
}
