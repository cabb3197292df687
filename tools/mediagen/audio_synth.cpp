// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesized instruments for the music modules. Tonal samples are built
// from whole cycles so their loops join without a seam; one-shots decay to
// silence and end on zero.
#include "tools/mediagen/audio_gen.h"

#include <algorithm>
#include <cmath>

static const double kPi = 3.14159265358979323846;
// Replay rate of a sample at C-2 and at C-3 on a PAL Amiga.
static const double kRateC2 = 7093789.2 / (2 * 428);
static const double kRateC3 = 7093789.2 / (2 * 214);

// Deterministic noise, so the generated files are the same on every build.
static unsigned noise_state = 1;
static float noise() {
  noise_state = noise_state * 1664525u + 1013904223u;
  return (float)((noise_state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
}

// A harmonic tone over a cycle of `cycle` samples: amps[k] for harmonic k+1.
static double harmonics(double phase, const std::vector<double>& amps) {
  double v = 0;
  for (size_t k = 0; k < amps.size(); k++) v += amps[k] * std::sin(phase * (double)(k + 1));
  return v;
}

static double smooth_step(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return x * x * (3 - 2 * x);
}

// A looped tone: an attack of `attack` samples rising to the sustain level,
// then a loop of `loop_cycles` whole cycles at constant level.
static Wave looped_tone(int cycle, const std::vector<double>& amps, int attack,
                        int loop_cycles, double chorus) {
  Wave w;
  int attack_len = ((attack + cycle - 1) / cycle) * cycle;
  int loop_len = loop_cycles * cycle;
  int n = attack_len + loop_len;
  for (int i = 0; i < n; i++) {
    double ph = 2 * kPi * i / cycle;
    double v = harmonics(ph, amps);
    // One extra cycle over the loop: a slow beat that still repeats exactly.
    if (chorus > 0) v += chorus * harmonics(2 * kPi * i * (loop_cycles + 1) / (double)loop_len, amps);
    double env = smooth_step((double)i / attack);
    w.s.push_back((float)(v * env));
  }
  w.loop_start = attack_len;
  w.loop_len = loop_len;
  return w;
}

Wave synth_soft_lead() {
  // Mostly fundamental with a breath of second and third: a soft flute.
  return looped_tone(kLeadCycle, {1.0, 0.22, 0.07, 0.03}, 420, 128, 0.25);
}

Wave synth_square_lead() {
  // A rounded pulse (duty 0.3): bright enough to lead, no harsh top.
  std::vector<double> amps;
  for (int k = 1; k <= 9; k++) amps.push_back(std::sin(kPi * k * 0.3) / k / (1 + 0.08 * k * k));
  return looped_tone(kLeadCycle, amps, 160, 128, 0.3);
}

Wave synth_bass() {
  const int cycle = 128;
  std::vector<double> amps = {1.0, 0.45, 0.2, 0.1, 0.04};
  Wave w;
  int attack = 60, decay_end = 10 * cycle, loop_len = 8 * cycle;
  for (int i = 0; i < decay_end + loop_len; i++) {
    double v = harmonics(2 * kPi * i / cycle, amps);
    double env = smooth_step((double)i / attack);
    if (i < decay_end) env *= 0.75 + 0.25 * (1 - smooth_step((double)i / decay_end));
    else env *= 0.75;
    w.s.push_back((float)(v * env));
  }
  w.loop_start = decay_end;
  w.loop_len = loop_len;
  return w;
}

Wave synth_pluck_bass() {
  const int cycle = 128;
  Wave w;
  int n = (int)(kRateC2 * 0.9) / 2 * 2;
  for (int i = 0; i < n; i++) {
    double t = i / kRateC2;
    double ph = 2 * kPi * i / cycle;
    double bright = std::exp(-t / 0.08);
    double v = std::sin(ph) + (0.35 + 0.4 * bright) * std::sin(2 * ph) +
               0.3 * bright * std::sin(3 * ph) + 0.15 * bright * std::sin(4 * ph);
    double env = smooth_step(i / 40.0) * std::exp(-t / 0.35) * (1 - smooth_step((t - 0.75) / 0.15));
    w.s.push_back((float)(v * env));
  }
  return w;
}

Wave synth_bell() {
  Wave w;
  int n = (int)(kRateC2 * 2.4) / 2 * 2;
  for (int i = 0; i < n; i++) {
    double t = i / kRateC2;
    double ph = 2 * kPi * i / kLeadCycle;
    // Partials 1, 4 and 10 as on a tuned bar, with a little octave for
    // warmth; the high ones die first.
    double v = std::sin(ph) * std::exp(-t / 0.9) +
               0.15 * std::sin(2 * ph) * std::exp(-t / 0.5) +
               0.3 * std::sin(4 * ph) * std::exp(-t / 0.15) +
               0.08 * std::sin(10 * ph) * std::exp(-t / 0.04);
    v *= 1 + 0.12 * std::sin(2 * kPi * 5.0 * t);  // a slow motor tremolo
    double env = smooth_step(i / 24.0) * (1 - smooth_step((t - 2.0) / 0.4));
    w.s.push_back((float)(v * env));
  }
  return w;
}

Wave synth_chord(const std::vector<int>& ratios) {
  const int cycle = 64;  // root C3 at C-2
  int r0 = ratios[0];
  // The loop holds r_i * m cycles of every tone, so each joins seamlessly.
  int m = std::max(1, (int)std::lround(4096.0 / (cycle * r0)));
  int loop_len = cycle * r0 * m;
  int attack = 700;
  int attack_len = (attack + 1) / 2 * 2;
  Wave w;
  for (int i = 0; i < attack_len + loop_len; i++) {
    double v = 0;
    for (size_t k = 0; k < ratios.size(); k++) {
      double cycles_per_loop = (double)ratios[k] * m;
      double ph = 2 * kPi * i * cycles_per_loop / loop_len;
      double lfo = 1 + 0.18 * std::sin(2 * kPi * i * (double)(k + 1) / loop_len + k * 1.7);
      double weight = k == 0 ? 1.0 : 0.8;
      v += weight * lfo * (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.1 * std::sin(3 * ph));
    }
    double env = smooth_step((double)i / attack);
    w.s.push_back((float)(v * env));
  }
  w.loop_start = attack_len;
  w.loop_len = loop_len;
  return w;
}

// One-shot drums, made at the C-3 replay rate they are played at.
static Wave one_shot(double seconds) {
  Wave w;
  w.s.assign((size_t)(kRateC3 * seconds) / 2 * 2, 0.0f);
  return w;
}

static void end_fade(Wave& w, double seconds) {
  int n = (int)w.s.size();
  int f = std::min(n, (int)(kRateC3 * seconds));
  for (int i = 0; i < f; i++) w.s[n - 1 - i] *= (float)smooth_step((double)i / f);
}

Wave synth_kick() {
  Wave w = one_shot(0.32);
  double ph = 0;
  for (size_t i = 0; i < w.s.size(); i++) {
    double t = i / kRateC3;
    double f = 48 + 120 * std::exp(-t / 0.028);
    ph += 2 * kPi * f / kRateC3;
    double env = smooth_step(i / 12.0) * std::exp(-t / 0.16);
    w.s[i] = (float)(std::sin(ph) * env);
  }
  end_fade(w, 0.04);
  return w;
}

Wave synth_snare() {
  Wave w = one_shot(0.26);
  double lp = 0, prev = 0;
  for (size_t i = 0; i < w.s.size(); i++) {
    double t = i / kRateC3;
    double n = noise();
    lp += 0.55 * (n - lp);      // soften the top
    double hp = lp - prev;      // and thin the bottom
    prev = lp;
    double body = std::sin(2 * kPi * 185 * t) * std::exp(-t / 0.05);
    double v = 0.55 * body + 1.1 * hp * std::exp(-t / 0.075);
    w.s[i] = (float)(v * smooth_step(i / 10.0));
  }
  end_fade(w, 0.05);
  return w;
}

Wave synth_hat(bool open) {
  Wave w = one_shot(open ? 0.3 : 0.07);
  double prev = 0;
  for (size_t i = 0; i < w.s.size(); i++) {
    double t = i / kRateC3;
    double n = noise();
    double hp = n - prev;
    prev = n;
    double env = std::exp(-t / (open ? 0.09 : 0.018));
    w.s[i] = (float)(hp * env * smooth_step(i / 6.0));
  }
  end_fade(w, open ? 0.06 : 0.02);
  return w;
}

Wave synth_shaker() {
  Wave w = one_shot(0.1);
  double lp = 0, prev = 0;
  for (size_t i = 0; i < w.s.size(); i++) {
    double t = i / kRateC3;
    lp += 0.5 * (noise() - lp);
    double hp = lp - prev;
    prev = lp;
    double env = smooth_step(t / 0.012) * std::exp(-t / 0.03);
    w.s[i] = (float)(hp * env);
  }
  end_fade(w, 0.03);
  return w;
}
