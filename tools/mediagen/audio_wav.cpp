// SPDX-License-Identifier: GPL-3.0-or-later
// The six sound effects, synthesized and written as mono 16-bit waves.
// Every sound rises from and returns to silence with short envelopes and
// carries no DC, so none of them clicks when it starts or stops.
#include "tools/mediagen/audio_gen.h"
#include "tools/mediagen/audio.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const int kRate = 22050;
const double kPi = 3.14159265358979323846;

typedef std::vector<float> Buffer;

unsigned noise_state = 7;
double noise() {
  noise_state = noise_state * 1664525u + 1013904223u;
  return (double)((noise_state >> 8) & 0xFFFF) / 32768.0 - 1.0;
}

double smooth(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return x * x * (3 - 2 * x);
}

double note_hz(int semis_from_a4) { return 440.0 * std::pow(2.0, semis_from_a4 / 12.0); }
// A few notes by name, as semitones from A4.
const int G4 = -2, C5 = 3, E5 = 7, G5 = 10, C6 = 15, E4 = -5, C4 = -9, D4 = -7;

// A struck tone: partial k at freq * ratios[k], each with its own decay.
void add_struck(Buffer& b, double at, double hz, double gain, const std::vector<double>& ratios,
                const std::vector<double>& amps, const std::vector<double>& decays,
                double length) {
  int start = (int)(at * kRate);
  int n = (int)(length * kRate);
  for (int i = 0; i < n && start + i < (int)b.size(); i++) {
    double t = (double)i / kRate;
    double v = 0;
    for (size_t k = 0; k < ratios.size(); k++)
      v += amps[k] * std::sin(2 * kPi * hz * ratios[k] * t) * std::exp(-t / decays[k]);
    double env = smooth(t / 0.002) * (1 - smooth((t - (length - 0.03)) / 0.03));
    b[start + i] += (float)(gain * v * env);
  }
}

// A sustained voiced tone whose pitch follows `pitch(t)`; harmonics are
// weighted by `colour(harmonic frequency, t)`.
void add_voice(Buffer& b, double at, double length, double attack, double release,
               double gain, const std::function<double(double)>& pitch,
               const std::function<double(double, double)>& colour) {
  int start = (int)(at * kRate);
  int n = (int)(length * kRate);
  double phase = 0;
  for (int i = 0; i < n && start + i < (int)b.size(); i++) {
    double t = (double)i / kRate;
    double hz = pitch(t);
    phase += 2 * kPi * hz / kRate;
    double v = 0;
    for (int k = 1; k <= 12 && hz * k < kRate / 2.2; k++) v += colour(hz * k, t) * std::sin(k * phase);
    double env = smooth(t / attack) * (1 - smooth((t - (length - release)) / release));
    b[start + i] += (float)(gain * v * env);
  }
}

// Takes out any DC, scales to the wanted peak and fades both ends to zero.
void finish(Buffer& b, double peak) {
  double mean = 0;
  for (float v : b) mean += v;
  mean /= std::max<size_t>(1, b.size());
  double top = 0;
  for (float& v : b) {
    v -= (float)mean;
    top = std::max(top, (double)std::fabs(v));
  }
  double gain = top > 0 ? peak / top : 0;
  int edge = std::min<int>((int)b.size() / 2, kRate / 500);
  for (size_t i = 0; i < b.size(); i++) {
    double e = 1;
    if ((int)i < edge) e = (double)i / edge;
    if ((int)(b.size() - 1 - i) < edge) e = std::min(e, (double)(b.size() - 1 - i) / edge);
    b[i] = (float)(b[i] * gain * e);
  }
}

void put_u32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; i++) o.push_back((uint8_t)(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& o, unsigned v) {
  o.push_back((uint8_t)v);
  o.push_back((uint8_t)(v >> 8));
}
void put_tag(std::vector<uint8_t>& o, const char* t) { o.insert(o.end(), t, t + 4); }

std::vector<uint8_t> wav_bytes(const Buffer& b) {
  std::vector<uint8_t> o;
  uint32_t data = (uint32_t)b.size() * 2;
  put_tag(o, "RIFF");
  put_u32(o, 36 + data);
  put_tag(o, "WAVE");
  put_tag(o, "fmt ");
  put_u32(o, 16);
  put_u16(o, 1);  // PCM
  put_u16(o, 1);  // mono
  put_u32(o, kRate);
  put_u32(o, kRate * 2);
  put_u16(o, 2);
  put_u16(o, 16);
  put_tag(o, "data");
  put_u32(o, data);
  for (float v : b) {
    long s = std::lround(std::max(-1.0f, std::min(1.0f, v)) * 32767.0f);
    put_u16(o, (unsigned)(s & 0xFFFF));
  }
  return o;
}

Buffer silence(double seconds) { return Buffer((size_t)(seconds * kRate), 0.0f); }

// A small bright tick for the interface.
Buffer click_sound() {
  Buffer b = silence(0.05);
  add_struck(b, 0, 1320, 1, {1, 2, 3.1}, {1, 0.35, 0.1}, {0.012, 0.008, 0.004}, 0.05);
  finish(b, 0.35);
  return b;
}

// The piece settling on a cell: a soft wooden tock, heard very often.
Buffer land_sound() {
  Buffer b = silence(0.16);
  add_struck(b, 0, note_hz(G4), 1, {1, 4, 9.2}, {1, 0.22, 0.05}, {0.045, 0.014, 0.005}, 0.16);
  for (int i = 0; i < kRate / 300; i++)  // the tap of the mallet
    b[i] += (float)(0.15 * noise() * (1 - (double)i / (kRate / 300)) * smooth(i / 8.0));
  finish(b, 0.3);
  return b;
}

std::vector<double> bell_ratios = {1, 2, 3, 4.2};
std::vector<double> bell_amps = {1, 0.3, 0.12, 0.15};
std::vector<double> bell_decays = {0.5, 0.25, 0.12, 0.06};

// A level begins: a rising major arpeggio of bells.
Buffer level_sound() {
  Buffer b = silence(1.1);
  const int notes[4] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; i++)
    add_struck(b, i * 0.09, note_hz(notes[i]), i == 3 ? 1.0 : 0.8, bell_ratios, bell_amps,
               bell_decays, 1.1 - i * 0.09);
  finish(b, 0.45);
  return b;
}

// The card gives way to the board: an airy sweep ending on a soft ping.
Buffer go_sound() {
  Buffer b = silence(0.6);
  const double len = 0.42;
  double lp = 0, bp = 0;
  for (int i = 0; i < (int)(len * kRate); i++) {
    double t = (double)i / kRate;
    double f = 350 * std::pow(3500.0 / 350, t / len);  // rising band
    double w = 2 * std::sin(kPi * f / kRate);
    // State-variable band-pass with a moderate resonance.
    double hp = noise() - lp - 0.35 * bp;
    bp += w * hp;
    lp += w * bp;
    double env = std::sin(kPi * t / len);
    b[i] += (float)(0.5 * bp * env * env);
  }
  add_struck(b, 0.3, note_hz(G5), 0.35, bell_ratios, bell_amps, bell_decays, 0.3);
  finish(b, 0.4);
  return b;
}

// The "oh" vowel: a hump of harmonics around 450 and 850 Hz.
double oh_colour(double hz, double) {
  auto bump = [](double x, double c, double w) { return std::exp(-(x - c) * (x - c) / (2 * w * w)); };
  return 0.2 * std::exp(-hz / 1200) + bump(hz, 450, 180) + 0.5 * bump(hz, 850, 220) +
         0.06 * bump(hz, 2400, 300);
}

// The player is stuck: a gentle falling "uh-oh".
Buffer stuck_sound() {
  Buffer b = silence(0.72);
  add_voice(b, 0.02, 0.17, 0.02, 0.04, 0.25, [](double t) { return note_hz(G4) * (1 - 0.015 * std::exp(-t / 0.03)); }, oh_colour);
  add_voice(b, 0.24, 0.44, 0.025, 0.15, 0.25,
            [](double t) {
              double slide = note_hz(E4) + (note_hz(D4) - note_hz(E4)) * smooth((t - 0.12) / 0.25);
              return slide * (1 + 0.006 * std::sin(2 * kPi * 5.5 * t));
            },
            oh_colour);
  finish(b, 0.4);
  return b;
}

// Brass: harmonics that brighten as the note swells.
void add_brass(Buffer& b, double at, double length, int note, double gain) {
  double hz = note_hz(note);
  add_voice(b, at, length, 0.025, std::min(0.25, length / 3), gain,
            [hz](double t) { return hz * (1 + 0.004 * std::sin(2 * kPi * 5.0 * t) * smooth(t / 0.4)); },
            [hz](double f, double t) {
              double k = f / hz;
              double bright = 0.5 + 0.5 * smooth(t / 0.06);
              return std::pow(k, -1.2) * std::exp(-(k - 1) * (1.2 - 0.7 * bright) / 2.5);
            });
}

// The end of the game: a fanfare up the C major chord to a held chord.
Buffer end_sound() {
  Buffer b = silence(2.9);
  // The tune and a second horn a third or sixth below it.
  struct { double at, len; int note, under; } line[] = {
      {0.00, 0.14, G4, E4}, {0.15, 0.14, C5, E4}, {0.30, 0.14, E5, G4}, {0.45, 0.36, G5, C5},
      {0.84, 0.14, E5, C5}, {0.99, 1.85, G5, E5}};
  for (auto& n : line) {
    add_brass(b, n.at, n.len, n.note, 0.28);
    add_brass(b, n.at + 0.005, n.len - 0.005, n.under, 0.15);
  }
  const int chord[4] = {C4, E4, G4, C5};
  for (int i = 0; i < 4; i++) add_brass(b, 0.99 + 0.02 * i, 1.85, chord[i], 0.14);
  add_brass(b, 0.99, 1.85, C6, 0.08);
  // A soft timpani stroke under the last chord.
  add_struck(b, 0.99, 65.4, 0.9, {1, 1.5}, {1, 0.4}, {0.5, 0.2}, 1.6);
  finish(b, 0.5);
  return b;
}

}  // namespace

bool write_effects(const char* out_dir) {
  struct { const char* name; Buffer (*make)(); } effects[] = {
      {"qd_1.wav", click_sound}, {"qd_2.wav", land_sound},    {"level.wav", level_sound},
      {"level_n.wav", go_sound}, {"maybe.wav", stuck_sound}, {"qd_end.wav", end_sound}};
  bool ok = true;
  for (auto& e : effects) ok = save_bytes(path_in_folder(out_dir, e.name), wav_bytes(e.make())) && ok;
  return ok;
}
